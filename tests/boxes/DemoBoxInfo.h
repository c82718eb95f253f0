#pragma once

#include "../sync/ParamFixture.h"

// The owner and position record of a demo box (DATA/INFO.orvex) named
// `name`, as tools/make-demo.sh writes it.
inline ParamList demoBoxInfo(const QString &name)
{
    return {{"NOM_PROPRIETAIRE", "Brasserie du Port"},
            {"ADRESSE1_PROPRIETAIRE", "12 quai de la Fontaine"},
            {"CODEPOSTAL_PROPRIETAIRE", "34000"},
            {"VILLE_PROPRIETAIRE", "Montpellier"},
            {"NOMCONTACT_PROPRIETAIRE", "Claire Martin"},
            {"EMAIL_PROPRIETAIRE", "contact@example.com"},
            {"TEL_PROPRIETAIRE", "04 67 00 00 00"},
            {"NOM_POSITION", name},
            {"EMPLACEMENT_POSITION", "Rez-de-chaussée"},
            {"ADRESSE1_POSITION", "12 quai de la Fontaine"},
            {"CODEPOSTAL_POSITION", "34000"},
            {"VILLE_POSITION", "Montpellier"}};
}
