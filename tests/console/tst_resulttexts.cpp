// The words told at the end of a run, from its result alone: which text
// for which result, and nothing for a failure told already or a cancel.
#include "MachineResult.h"
#include "ResultTexts.h"

#include <QtTest>

class ResultTextsTest : public QObject
{
    Q_OBJECT
private slots:
    void told_data();
    void told();
};

namespace {

MachineResult result(MachineResult::Run run, MachineResult::Code code, const QStringList &boxes = {},
                     const QString &detail = QString(), const QStringList &files = {})
{
    MachineResult r(run, code);
    r.boxes = boxes;
    r.detail = detail;
    r.files = files;
    return r;
}

} // namespace

void ResultTextsTest::told_data()
{
    QTest::addColumn<MachineResult>("result");
    QTest::addColumn<QString>("title"); // empty: the panel's band
    QTest::addColumn<QString>("text");  // empty: nothing told
    const QString again = "\nVeuillez recommencer s.v.p...";
    const auto command = MachineResult::Command;
    const auto report = MachineResult::Report;
    QTest::newRow("reboot arrived") << result(command, MachineResult::Done, {"B1"}, "REBOOT") << ""
                                    << "Commande envoyée!!! Le boitîer va redémarrer dans environ 30 secondes!!!";
    QTest::newRow("another command arrived: nothing to wait for") << result(command, MachineResult::Done, {"B1"}, "LOG")
                                                                  << "" << "";
    QTest::newRow("command without a box") << result(command, MachineResult::Refused) << "Commande"
                                           << "Aucun boîtier n'est choisi: la commande n'a pas été envoyée.";
    QTest::newRow("second command while one was sent: refused, not silent")
        << result(command, MachineResult::Refused, {}, "STOPHDMI") << "Commande"
        << "Une commande est déjà en cours d'envoi: la commande STOPHDMI n'a pas été envoyée. Recommencez une fois "
           "l'envoi terminé.";
    QTest::newRow("command file not written, with the disk's words")
        << result(command, MachineResult::Failed, {"B1"}, "Impossible de créer le fichier X: disque plein.")
        << "CreateFile" << "Impossible de créer le fichier X: disque plein.";
    QTest::newRow("command file not written, no words") << result(command, MachineResult::Failed, {"B1"}, "", {"/w/C"})
                                                        << "CreateFile" << "Impossible d'écrire /w/C";
    QTest::newRow("report mailed") << result(report, MachineResult::Done) << ""
                                   << "Envoi du rapport terminé!!! Orvex vous remercie pour votra aide!!!";
    QTest::newRow("report kept here in local mode")
        << result(report, MachineResult::Done, {}, "/l/r.log") << "Alerte"
        << "Mode local: le rapport a été écrit sur cet ordinateur:\n/l/r.log\n"
           "Le support n'a pas été prévenu (aucun envoi en mode local).";
    QTest::newRow("report not found in the local tree") << result(report, MachineResult::Failed, {}, "/l/r.log")
                                                        << "Alerte"
                                                        << "Le rapport n'a pas été trouvé dans /l/r.log" + again;
    QTest::newRow("support not told") << result(report, MachineResult::Failed) << "Alerte"
                                      << "Le support n'a pas pu être prévenu!!!" + again;
    QTest::newRow("box folder refused") << result(MachineResult::BoxFolder, MachineResult::Refused, {"B1"}, "pourquoi")
                                        << ""
                                        << "Le chargement de l'écran B1 a échoué: pourquoi. Rien n'a été chargé; "
                                           "choisissez l'écran à nouveau.";
    QTest::newRow("box folder loaded, its poster list replaced since")
        << result(MachineResult::BoxFolder, MachineResult::Done, {"B1"}, "", {"PLAYER.orvex"}) << ""
        << "Votre dernier déploiement sur l'écran B1 a été remplacé depuis par celui d'un autre utilisateur: la liste "
           "chargée ici est celle du serveur.";
    QTest::newRow("box folder loaded, its owner record replaced since")
        << result(MachineResult::BoxFolder, MachineResult::Done, {"B1"}, "", {"INFO.orvex"}) << ""
        << "Les informations de l'écran B1 de votre dernier déploiement ont été remplacées depuis par celles d'un "
           "autre utilisateur: celles chargées ici sont celles du serveur.";
    QTest::newRow("box folder loaded") << result(MachineResult::BoxFolder, MachineResult::Done, {"B1"}) << "" << "";
    MachineResult shown = result(report, MachineResult::Failed);
    shown.told = true;
    QTest::newRow("failure shown already") << shown << "Alerte" << "";
    QTest::newRow("cancelled") << result(command, MachineResult::Cancelled, {"B1"}) << "Commande" << "";
}

void ResultTextsTest::told()
{
    QFETCH(MachineResult, result);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QCOMPARE(ResultTexts::text(result), text);
    if (!text.isEmpty())
        QCOMPARE(ResultTexts::title(result), title);
}

QTEST_GUILESS_MAIN(ResultTextsTest)
#include "tst_resulttexts.moc"
