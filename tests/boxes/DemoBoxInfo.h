#pragma once

#include "../sync/ParamFixture.h"

// The owner and position record of a demo box (DATA/INFO.orvex) named
// `name`, as tools/make-demo.sh writes it: every key, in its order, the
// ones it leaves blank stored empty.
inline ParamList demoBoxInfo(const QString &name)
{
    return {{"NOM_PROPRIETAIRE", "Brasserie du Port"},
            {"ADRESSE1_PROPRIETAIRE", "12 quai de la Fontaine"},
            {"ADRESSE2_PROPRIETAIRE", ""},
            {"CODEPOSTAL_PROPRIETAIRE", "34000"},
            {"VILLE_PROPRIETAIRE", "Montpellier"},
            {"NOMCONTACT_PROPRIETAIRE", "Claire Martin"},
            {"EMAIL_PROPRIETAIRE", "contact@example.com"},
            {"TEL_PROPRIETAIRE", "04 67 00 00 00"},
            {"FAX_PROPRIETAIRE", ""},
            {"NOM_POSITION", name},
            {"EMPLACEMENT_POSITION", "Rez-de-chaussée"},
            {"ADRESSE1_POSITION", "12 quai de la Fontaine"},
            {"ADRESSE2_POSITION", ""},
            {"CODEPOSTAL_POSITION", "34000"},
            {"VILLE_POSITION", "Montpellier"},
            {"EMAIL_POSITION", ""},
            {"TEL_POSITION", ""},
            {"FAX_POSITION", ""},
            {"LATITUDE_POSITION", "43.6108"},
            {"LONGITUDE_POSITION", "3.8767"}};
}
