// The words told at the end of a run, from its result alone: which text
// for which result, and nothing for a failure told already or a cancel.
#include "BoxDeployment.h"
#include "ListedText.h"
#include "MachineResult.h"
#include "ResultTexts.h"
#include "SentBoxesCheck.h"

#include <QtTest>

// Test class with two data-driven checks: each slot runs once per row its matching _data function
// adds. The first covers which words, in which place, a finished run's MachineResult gets. The
// second covers how texts naming thousands of boxes are cut down for a dialog.
class ResultTextsTest : public QObject
{
    Q_OBJECT
private slots:
    // Adds one row per kind of result, with three columns: the MachineResult, the title expected
    // for it, and the text expected for it.
    void told_data();
    // Compares the text for every row, but checks the title or the panel choice only when the text
    // is not empty.
    void told();
    // Builds five texts that each name every box of a 5,002-box fleet, each paired with the ending
    // its shown form must have.
    void fleetNamedInAFewLines_data();
    // Checks that each fleet text is shortened for display while its full list of items stays
    // whole.
    void fleetNamedInAFewLines();
};

namespace {

// Builds a result from a run and a code and fills boxes, detail and files. The defaults leave
// these empty, so a row names only what decides its text.
MachineResult result(MachineResult::Run run, MachineResult::Code code, const QStringList &boxes = {},
                     const QString &detail = QString(), const QStringList &files = {})
{
    MachineResult r(run, code);
    r.boxes = boxes;
    r.detail = detail;
    r.files = files;
    return r;
}

// Builds a BoxCheck result whose text comes only from its list of findings, since no box, detail
// or file is set.
MachineResult checked(MachineResult::Code code, const QVector<MachineResult::Found> &found)
{
    MachineResult r(MachineResult::BoxCheck, code);
    r.found = found;
    return r;
}

} // namespace

void ResultTextsTest::told_data()
{
    // The result goes into the row as a custom type, so MachineResult has to be usable as QtTest
    // data for this column to be accepted.
    QTest::addColumn<MachineResult>("result");
    QTest::addColumn<QString>("title"); // empty: the panel's band; "(panel error)": the panel's error box
    QTest::addColumn<QString>("text");  // empty: nothing told
    // Suffix that ends both report failures (not found and support not told), so those rows append
    // it instead of repeating it.
    const QString again = "\nVeuillez recommencer s.v.p...";
    // Short names for the two runs used most in these rows.
    const auto command = MachineResult::Command;
    const auto report = MachineResult::Report;
    // A command that arrived with detail "REBOOT" tells the restart notice in the band. The next
    // row shows that another command word such as "LOG", with the same run and code, tells
    // nothing.
    QTest::newRow("reboot arrived") << result(command, MachineResult::Done, {"B1"}, "REBOOT") << ""
                                    << "Commande envoyée!!! Le boitîer va redémarrer dans environ 30 secondes!!!";
    QTest::newRow("another command arrived: nothing to wait for") << result(command, MachineResult::Done, {"B1"}, "LOG")
                                                                  << "" << "";
    // Both Refused command rows differ only in detail. An empty detail and no box gives "no box
    // chosen", while the detail "STOPHDMI" gives the "one already being sent" text with that
    // command named in it.
    QTest::newRow("command without a box") << result(command, MachineResult::Refused) << "Commande"
                                           << "Aucun boîtier n'est choisi: la commande n'a pas été envoyée.";
    QTest::newRow("second command while one was sent: refused, not silent")
        << result(command, MachineResult::Refused, {}, "STOPHDMI") << "Commande"
        << "Une commande est déjà en cours d'envoi: la commande STOPHDMI n'a pas été envoyée. Recommencez une fois "
           "l'envoi terminé.";
    // A command file that could not be written tells the detail word for word when there is one.
    // The next row, with an empty detail, instead names the path taken from files: "/w/C".
    QTest::newRow("command file not written, with the disk's words")
        << result(command, MachineResult::Failed, {"B1"}, "Impossible de créer le fichier X: disque plein.")
        << "CreateFile" << "Impossible de créer le fichier X: disque plein.";
    QTest::newRow("command file not written, no words") << result(command, MachineResult::Failed, {"B1"}, "", {"/w/C"})
                                                        << "CreateFile" << "Impossible d'écrire /w/C";
    // A Done report with no detail gives the thank-you text in the band. With a path in detail, as
    // in the next row, it gives the local-mode notice titled "Alerte" with that path on its own
    // line.
    QTest::newRow("report mailed") << result(report, MachineResult::Done) << ""
                                   << "Envoi du rapport terminé!!! Orvex vous remercie pour votra aide!!!";
    QTest::newRow("report kept here in local mode")
        << result(report, MachineResult::Done, {}, "/l/r.log") << "Alerte"
        << "Mode local: le rapport a été écrit sur cet ordinateur:\n/l/r.log\n"
           "Le support n'a pas été prévenu (aucun envoi en mode local).";
    // A Failed report with a path in detail says the report was not found there. Without a detail
    // it says support could not be told. Both end with the shared suffix.
    QTest::newRow("report not found in the local tree") << result(report, MachineResult::Failed, {}, "/l/r.log")
                                                        << "Alerte"
                                                        << "Le rapport n'a pas été trouvé dans /l/r.log" + again;
    QTest::newRow("support not told") << result(report, MachineResult::Failed) << "Alerte"
                                      << "Le support n'a pas pu être prévenu!!!" + again;
    // A refused box folder names the box from boxes and puts the detail in as the reason: B1 and
    // "pourquoi" here.
    QTest::newRow("box folder refused") << result(MachineResult::BoxFolder, MachineResult::Refused, {"B1"}, "pourquoi")
                                        << ""
                                        << "Le chargement de l'écran B1 a échoué: pourquoi. Rien n'a été chargé; "
                                           "choisissez l'écran à nouveau.";
    // For a loaded box folder, the file named in files picks the text: "PLAYER.orvex" tells that
    // the poster list was replaced, "INFO.orvex" that the owner record was. With no files, as two
    // rows below, nothing is told.
    QTest::newRow("box folder loaded, its poster list replaced since")
        << result(MachineResult::BoxFolder, MachineResult::Done, {"B1"}, "", {"PLAYER.orvex"}) << ""
        << "Votre dernier déploiement sur l'écran B1 a été remplacé depuis par celui d'un autre poste: la liste "
           "chargée ici est celle du serveur.";
    QTest::newRow("box folder loaded, its owner record replaced since")
        << result(MachineResult::BoxFolder, MachineResult::Done, {"B1"}, "", {"INFO.orvex"}) << ""
        << "Les informations de l'écran B1 de votre dernier déploiement ont été remplacées depuis par celles d'un "
           "autre poste: celles chargées ici sont celles du serveur.";
    QTest::newRow("box folder loaded") << result(MachineResult::BoxFolder, MachineResult::Done, {"B1"}) << "" << "";
    // Findings are built as {kind, box, file}. These five mix replaced files on two boxes with a
    // box that did not arrive and one that was removed.
    const auto list = MachineResult::Found{MachineResult::Replaced, "B1", "PLAYER.orvex"};
    const auto info = MachineResult::Found{MachineResult::Replaced, "B1", "INFO.orvex"};
    const auto otherList = MachineResult::Found{MachineResult::Replaced, "B2", "PLAYER.orvex"};
    const auto notArrived = MachineResult::Found{MachineResult::NotArrived, "B3", ""};
    const auto removed = MachineResult::Found{MachineResult::Removed, "B4", ""};
    // The line each finding becomes. The rows below join these lines with '\n' to form the whole
    // expected text.
    const QString listLine = "Votre dernier déploiement sur l'écran B1 a été remplacé depuis par celui d'un autre "
                             "poste.";
    const QString infoLine = "Les informations de l'écran B1 de votre dernier déploiement ont été remplacées depuis "
                             "par celles d'un autre poste.";
    const QString notArrivedLine = "Votre dernier déploiement sur l'écran B3 n'est pas arrivé sur le serveur: l'écran "
                                   "garde son ancienne liste. Refaites le déploiement.";
    const QString removedLine = "L'écran B4 a été supprimé du compte par un administrateur: votre dernier déploiement "
                                "n'y est plus.";
    // No findings means an empty text. The "Déploiement" title is then never checked, because
    // told() returns as soon as it has compared an empty text.
    QTest::newRow("box check: every box as sent") << checked(MachineResult::Done, {}) << "Déploiement" << "";
    QTest::newRow("box check: a list replaced") << checked(MachineResult::Done, {list}) << "Déploiement" << listLine;
    // Two replaced files on one box give two lines, the list first and then the owner record,
    // rather than one merged line.
    QTest::newRow("box check: list and owner record of one box, each named")
        << checked(MachineResult::Done, {list, info}) << "Déploiement" << listLine + '\n' + infoLine;
    // The findings go in as not-arrived, B1 list, removed, B2 list and must come out as B1 list,
    // B2 list, not-arrived, removed. So they are grouped by kind, and input order is kept within a
    // kind. QString(listLine) copies the const line, because replace() changes the string it is
    // called on.
    QTest::newRow("box check: every finding, the replaced files first")
        << checked(MachineResult::Done, {notArrived, list, removed, otherList}) << "Déploiement"
        << listLine + '\n' + QString(listLine).replace("B1", "B2") + '\n' + notArrivedLine + '\n' + removedLine;
    // A check that ended Failed still tells the findings it gathered before stopping, but adds no
    // words for the failure itself.
    QTest::newRow("box check stopped by a fetch: the boxes judged before told, the failure not")
        << checked(MachineResult::Failed, {removed}) << "Déploiement" << removedLine;
    // A Cancelled check tells nothing, even though it holds a finding.
    QTest::newRow("box check started again: the first one tells nothing")
        << checked(MachineResult::Cancelled, {list}) << "Déploiement" << "";
    // Builds a failed AccountDeploy result that differs from the others only in its reason.
    const auto account = [](MachineResult::Reason reason) {
        MachineResult r(MachineResult::AccountDeploy, MachineResult::Failed);
        r.reason = reason;
        return r;
    };
    // Shared sentence for a login file that was sent but not verified. %1 holds why the read-back
    // failed and is filled in by three rows below.
    const QString unverified = "Le fichier LoginCrypt.orvex a été envoyé, mais %1: la modification de l'administration "
                               "n'a pas pu être vérifiée. Elle le sera à la prochaine connexion.";
    // The empty local login file is the one account reason here titled "Déploiement" rather than
    // "Administration".
    QTest::newRow("account: login file here empty") << account(MachineResult::LoginFileEmpty) << "Déploiement"
        << "Le fichier LoginCrypt.orvex est vide ou endommagé: il n'a pas été envoyé.";
    QTest::newRow("account: server's login file unreadable") << account(MachineResult::ServerLoginUnreadable)
        << "Administration"
        << "Le fichier LoginCrypt.orvex du serveur n'a pas pu être lu (réponse endommagée): rien n'a été envoyé, vos "
           "modifications sont gardées. Validez à nouveau la page Administration pour les envoyer.";
    QTest::newRow("account: login file read back as before its upload") << account(MachineResult::LoginNotStored)
        << "Administration"
        << "Le fichier LoginCrypt.orvex a été envoyé, mais sa relecture montre encore le fichier d'avant l'envoi: la "
           "modification de l'administration n'a pas pu être vérifiée. Elle le sera à la prochaine connexion.";
    // The text for another account's login file contains a "\n" in the middle. The expected string
    // must keep that line break exactly, since QCOMPARE matches the whole text.
    QTest::newRow("account: another account's login file answered told as a damaged answer")
        << account(MachineResult::ServerLoginOtherAccount) << "Administration"
        << "Le fichier LoginCrypt.orvex reçu du serveur n'est pas celui de ce compte (il n'a aucun de ses utilisateurs "
           "ni de ses écrans):\nrien n'a été envoyé, vos modifications sont gardées. Validez à nouveau la page "
           "Administration pour les envoyer.";
    QTest::newRow("account: login file replaced while sent") << account(MachineResult::LoginReplaced)
        << "Administration"
        << "Le fichier LoginCrypt.orvex du serveur a été remplacé par celui d'un autre poste pendant l'envoi: "
           "la modification de l'administration n'y figure pas, elle reste à envoyer.";
    QTest::newRow("account: read-back unanswered") << account(MachineResult::LoginUnchecked) << "Administration"
        << unverified.arg("le serveur n'a pas répondu à sa relecture");
    QTest::newRow("account: read-back damaged") << account(MachineResult::LoginDamaged) << "Administration"
        << unverified.arg("la réponse du serveur à sa relecture était endommagée");
    QTest::newRow("account: read-back brought another copy") << account(MachineResult::LoginOtherCopy)
        << "Administration"
        << unverified.arg("sa relecture a reçu une autre copie (celle d'un autre compte ou une copie plus ancienne)");
    QTest::newRow("account: server's copy still broken after sending it again")
        << account(MachineResult::LoginStillBroken) << "Administration"
        << "Le fichier LoginCrypt.orvex du serveur est endommagé: il a été renvoyé, mais sa relecture le montre encore "
           "endommagé. Les connexions au compte sont refusées tant qu'il l'est: validez à nouveau la page "
           "Administration pour le renvoyer.";
    // LoginChanged is the only failed account reason here told in the band: its title column is
    // empty.
    QTest::newRow("account: another administrator's save taken instead, in the band")
        << account(MachineResult::LoginChanged) << ""
        << "Le fichier des utilisateurs a été modifié par un autre poste; les données ont été rechargées, "
           "refaites vos modifications.";
    // told set on a failed account result makes the text empty, so the run stays silent and its
    // own box's words stand alone.
    MachineResult accountTold = account(MachineResult::NoReason);
    accountTold.told = true;
    QTest::newRow("account: failure told by its own box") << accountTold << "Administration" << "";
    // A successful account deployment tells nothing.
    QTest::newRow("account: deployed") << MachineResult(MachineResult::AccountDeploy, MachineResult::Done)
                                       << "Administration" << "";
    // Builds a BoxDeploy result from a code, a reason, the boxes and a detail.
    const auto deploy = [](MachineResult::Code code, MachineResult::Reason reason, const QStringList &boxes,
                           const QString &detail) {
        MachineResult r(MachineResult::BoxDeploy, code);
        r.reason = reason;
        r.boxes = boxes;
        r.detail = detail;
        return r;
    };
    // FolderNotLoaded names the first box and puts the detail in parentheses as the reason the
    // folder is not loaded.
    QTest::newRow("box deployment: the selected box's folder not loaded")
        << deploy(MachineResult::Refused, MachineResult::FolderNotLoaded, {"B1"}, "chargement en cours") << "Erreur"
        << "L'écran B1 ne peut pas être déployé: son dossier n'a pas été chargé depuis le serveur (chargement en "
           "cours). Rien n'a été envoyé. Sélectionnez à nouveau l'écran pour le recharger.";
    // NameRefused quotes the detail "../x", not the first box B1, so the detail holds the name
    // that was refused.
    QTest::newRow("box deployment: a box name refused")
        << deploy(MachineResult::Refused, MachineResult::NameRefused, {"B1", "../x"}, "../x") << "Erreur"
        << "Nom refusé: \"../x\" ne peut pas désigner un dossier du compte!!!";
    // CopyRefused puts the detail in as the reason and adds that nothing was sent.
    QTest::newRow("box deployment: the server's copy refused")
        << deploy(MachineResult::Failed, MachineResult::CopyRefused, {"B1"}, "pourquoi") << "Erreur"
        << "Le déploiement est refusé: pourquoi. Rien n'a été envoyé.";
    // Lambda called on the spot so the row gets a result with told set. It captures by reference
    // only to reach deploy.
    QTest::newRow("box deployment: failure told by its own box")
        << [&] {
               MachineResult r = deploy(MachineResult::Failed, MachineResult::NoReason, {"B1"}, "");
               r.told = true;
               return r;
           }() << "Erreur" << "";
    // Builds a BoxDeploy result that carries findings, for the rows about the deployment's end and
    // its read-backs.
    const auto ended = [](MachineResult::Code code, MachineResult::Reason reason, const QStringList &boxes,
                          const QVector<MachineResult::Found> &found) {
        MachineResult r(MachineResult::BoxDeploy, code);
        r.reason = reason;
        r.boxes = boxes;
        r.found = found;
        return r;
    };
    // A per-box finding with no file name, used for read-back outcomes.
    const auto sent = [](MachineResult::Finding what, const QString &box) {
        return MachineResult::Found{what, box, QString()};
    };
    // Shared line for a list sent but not verified. %1 is the box and %2 one of the two reasons
    // below.
    const QString unchecked = "La liste de l'écran %1 a été envoyée mais n'a pas pu être vérifiée: %2. Elle sera "
                              "vérifiée à la prochaine sélection de l'écran ou à la prochaine connexion.";
    const QString noAnswer = "le serveur n'a pas répondu";
    const QString damaged = "la réponse du serveur était endommagée";
    // A successful deployment over two boxes tells one success line in the band. It does not name
    // the boxes.
    QTest::newRow("box deployment: deployed, in the band")
        << ended(MachineResult::Done, MachineResult::NoReason, {"B1", "B2"}, {}) << ""
        << "Déploiement terminé avec succés!!";
    // The same success with told set, as when the console is closing, stays silent.
    MachineResult dropped = ended(MachineResult::Done, MachineResult::NoReason, {"B1"}, {});
    dropped.told = true;
    QTest::newRow("box deployment: deployed under the quit question, the console stopping") << dropped << "" << "";
    // With B1 as the only box and its read-back unanswered, the text is just the unverified line.
    // The next row has B2 after B1 and a damaged answer, and adds that the boxes after it keep
    // their old list.
    QTest::newRow("box deployment: the last box's read-back unanswered")
        << ended(MachineResult::Failed, MachineResult::ReadBackStopped, {"B1"}, {sent(MachineResult::Unchecked, "B1")})
        << "Erreur" << unchecked.arg("B1", noAnswer);
    QTest::newRow("box deployment: a read-back damaged, the boxes after it not sent")
        << ended(MachineResult::Failed, MachineResult::ReadBackStopped, {"B1", "B2"},
                 {sent(MachineResult::UncheckedDamaged, "B1")})
        << "Erreur"
        << unchecked.arg("B1", damaged) + " Le déploiement est arrêté: les écrans suivants gardent leur ancienne "
                                          "liste.";
    // ListNotStored on B1 names only B1, even though boxes also holds B2.
    QTest::newRow("box deployment: the list not stored")
        << ended(MachineResult::Failed, MachineResult::ReadBackFailed, {"B1", "B2"},
                 {sent(MachineResult::ListNotStored, "B1")})
        << "Erreur"
        << "La liste de l'écran B1 n'est pas arrivée sur le serveur: il a répondu sans l'enregistrer. L'écran garde "
           "son ancienne liste; refaites le déploiement.";
    // boxes is empty here, so the box names come only from the findings. They come out in found
    // order (B2, B1, B3) as one line each, not sorted by name.
    QTest::newRow("box deployment: second reads, one line per box in their order")
        << ended(MachineResult::Failed, MachineResult::ReadBackFailed, {},
                 {sent(MachineResult::ListOverwritten, "B2"), sent(MachineResult::InfoOverwritten, "B1"),
                  sent(MachineResult::UncheckedDamaged, "B3")})
        << "Erreur"
        << "L'écran B2 a été déployé par un autre utilisateur au même moment: votre liste n'y est pas. Sélectionnez "
           "à nouveau l'écran et refaites le déploiement.\n"
           "Les informations de l'écran B1 ont été remplacées par celles d'un autre utilisateur au même moment: les "
           "vôtres n'y sont pas. Sélectionnez à nouveau l'écran et refaites le déploiement.\n"
               + unchecked.arg("B3", damaged);
    // Failed deployment over a file that could not be written locally: files holds its path and
    // detail holds the disk's words.
    const auto notWritten = [](MachineResult::Reason reason, const QStringList &boxes) {
        MachineResult r(MachineResult::BoxDeploy, MachineResult::Failed);
        r.reason = reason;
        r.boxes = boxes;
        r.files = QStringList{"/nowhere/TEMP/KEPT-BOXES.orvex"};
        r.detail = "disque plein";
        return r;
    };
    // Opening shared by every local-write failure: the disk, then the file path and the detail in
    // parentheses. Its trailing space lets each reason's ending be joined on; row 403 trims it.
    const QString disk = "Écriture impossible sur le disque /: le fichier /nowhere/TEMP/KEPT-BOXES.orvex n'a pas pu "
                         "être enregistré (disque plein). Vérifiez la place libre sur ce disque puis recommencez. ";
    // The reason picks the ending. "Before" says nothing was sent; "Sending" names the first box,
    // B2 of {B2, B3}, and says the boxes after it keep their old list; "Reading" names the one box
    // whose read-back stopped.
    QTest::newRow("box deployment: a file here not written before anything was sent")
        << notWritten(MachineResult::NotWrittenBefore, {"B1", "B2"}) << "Erreur"
        << disk + "Le déploiement est arrêté: rien n'a été envoyé aux écrans.";
    QTest::newRow("box deployment: a file here not written while a box was sent to")
        << notWritten(MachineResult::NotWrittenSending, {"B2", "B3"}) << "Erreur"
        << disk + "Le déploiement est arrêté: l'écran B2 et les suivants gardent leur ancienne liste.";
    QTest::newRow("box deployment: a file here not written while a box was read back")
        << notWritten(MachineResult::NotWrittenReading, {"B3"}) << "Erreur"
        << disk + "La liste envoyée à l'écran B3 n'a pas pu être relue: le déploiement est arrêté.";
    // A download that failed locally tells its detail word for word.
    MachineResult download = deploy(MachineResult::Failed, MachineResult::DownloadFailed, {"B1"},
                                    "Suppression du fichier impossible");
    QTest::newRow("box deployment: its download's local file error") << download << "Erreur"
                                                                      << "Suppression du fichier impossible";
    // Each row keeps its own copy, so setting told afterwards affects only the next row, which
    // must then be silent.
    download.told = true;
    QTest::newRow("box deployment: its download's error box shown already") << download << "Erreur" << "";
    // A non-zero connection marks an error already shown by its own box, so no text is told, even
    // though reason and detail are empty.
    MachineResult connection = deploy(MachineResult::Failed, MachineResult::NoReason, {"B1"}, "");
    connection.connection = 9;
    QTest::newRow("box deployment: a connection error, told by its own box") << connection << "Erreur" << "";
    // Opening for an index read-back that could not be checked. %1 takes one of the two sentences
    // below.
    const QString indexUnchecked = "%1: vos changements ont été envoyés mais n'ont pas pu être vérifiés. Ils le "
                                   "seront à la prochaine connexion ou visite de la médiathèque.";
    const QString noReadBack = "Le serveur n'a pas répondu à la relecture de l'index des médias";
    const QString damagedReadBack = "La réponse du serveur à la relecture de l'index des médias était endommagée";
    // Builds a finished MediaDeploy whose notes come from the reason and the per-file findings.
    const auto media = [](MachineResult::Reason reason, const QVector<MachineResult::Found> &found) {
        MachineResult r(MachineResult::MediaDeploy, MachineResult::Done);
        r.reason = reason;
        r.found = found;
        return r;
    };
    // A per-file finding: the box field is empty and the path goes in the third field.
    const auto file = [](MachineResult::Finding what, const QString &path) {
        return MachineResult::Found{what, QString(), path};
    };
    // Headings for the three kinds of media notes. Each heading is followed by its files, one "\n-
    // path" per file.
    const QString notStored = "Ces fichiers n'ont pas été enregistrés par le serveur: ils ne sont pas publiés dans "
                              "l'index des médias et seront renvoyés au prochain envoi.";
    const QString overQuota = "La taille maximum de votre médiathèque a été atteinte: ces fichiers n'ont pas été "
                              "publiés et ont été retirés du serveur.";
    const QString overQuotaKept = "Votre médiathèque dépasse sa taille maximum: ces fichiers déjà publiés, retirés de "
                                  "l'index par l'envoi d'un autre poste, y ont été remis. Supprimez des médias pour "
                                  "revenir sous la limite.";
    // A publish with no reason and no findings tells nothing.
    QTest::newRow("media: published") << media(MachineResult::NoReason, {}) << "" << "";
    // Files the server did not keep go to the panel's error box: the heading, then each path in
    // the order given.
    QTest::newRow("media: imports the server did not keep")
        << media(MachineResult::NoReason,
                 {file(MachineResult::MediaNotStored, "IMAGE/a.png"),
                  file(MachineResult::MediaNotStored, "VIDEO/b.mp4")})
        << "(panel error)" << notStored + "\n- IMAGE/a.png\n- VIDEO/b.mp4";
    // The findings go in as not-stored, over-quota, over-quota-kept. They come out after the
    // read-back note as over-quota-kept, over-quota, not-stored, with a blank line between
    // paragraphs.
    QTest::newRow("media: every note, the read-back first, then by kind in the run's order")
        << media(MachineResult::IndexUncheckedDamaged,
                 {file(MachineResult::MediaNotStored, "IMAGE/c.png"),
                  file(MachineResult::MediaOverQuota, "VIDEO/v.mp4"),
                  file(MachineResult::MediaOverQuotaKept, "IMAGE/k.png")})
        << "(panel error)"
        << indexUnchecked.arg(damagedReadBack) + "\n\n" + overQuotaKept + "\n- IMAGE/k.png\n\n" + overQuota
               + "\n- VIDEO/v.mp4\n\n" + notStored + "\n- IMAGE/c.png";
    QTest::newRow("media: index read back unanswered") << media(MachineResult::IndexUnchecked, {}) << "(panel error)"
                                                        << indexUnchecked.arg(noReadBack);
    // Note for an index rebuilt after the server's copy was damaged. Rows 299 and 303 expect it
    // for both the media and the account runs.
    const QString rebuilt = "L'index des médias était endommagé sur le serveur à chaque lecture: ce poste l'a "
                            "renvoyé, refait à partir du dernier index qu'il y avait envoyé et de vos changements, "
                            "et l'a relu entier.\nLes médias publiés par d'autres postes depuis cet envoi peuvent y "
                            "manquer: vérifiez la médiathèque.";
    QTest::newRow("media: damaged index rebuilt from this desk's copy") << media(MachineResult::IndexRebuilt, {})
                                                                         << "(panel error)" << rebuilt;
    // A successful account run can still carry index reasons. It then tells the same panel-error
    // texts as the media run.
    MachineResult accountRebuilt(MachineResult::AccountDeploy, MachineResult::Done);
    accountRebuilt.reason = MachineResult::IndexRebuilt;
    QTest::newRow("account: damaged index rebuilt from this desk's copy") << accountRebuilt << "(panel error)"
                                                                           << rebuilt;
    MachineResult accountUnchecked(MachineResult::AccountDeploy, MachineResult::Done);
    accountUnchecked.reason = MachineResult::IndexUnchecked;
    QTest::newRow("account: index read back unanswered") << accountUnchecked << "(panel error)"
                                                          << indexUnchecked.arg(noReadBack);
    // The account and media deployments' failures, in the words their own
    // boxes had.
    const auto failed = [](MachineResult::Run run, MachineResult::Reason reason, const QString &detail,
                           const QStringList &files = {}, const QStringList &boxes = {}) {
        // Reuses result() so each failure row can set boxes and files too, then adds the reason.
        MachineResult r = result(run, MachineResult::Failed, boxes, detail, files);
        r.reason = reason;
        return r;
    };
    // The two runs whose failures are told in the panel's error box.
    const auto mediaRun = MachineResult::MediaDeploy;
    const auto accountRun = MachineResult::AccountDeploy;
    // IndexDamaged puts the detail in as a code in the first line, then a blank line and the same
    // explanation for the media and account runs.
    QTest::newRow("account: the server's index damaged")
        << failed(accountRun, MachineResult::IndexDamaged, "timerDeployLogin") << "(panel error)"
        << "Le fichier media est corrompu (code: timerDeployLogin) !!\n\n"
           "L'index des médias n'a pas pu être lu sur le serveur "
           "(absent, ou endommagé à chaque lecture): vos changements n'y ont pas été publiés. Ils restent sur ce "
           "poste et partiront au prochain envoi.";
    QTest::newRow("media: the server's index damaged")
        << failed(mediaRun, MachineResult::IndexDamaged, "indiceDeployMedia") << "(panel error)"
        << "Le fichier media est corrompu (code: indiceDeployMedia) !!\n\n"
           "L'index des médias n'a pas pu être lu sur le serveur "
           "(absent, ou endommagé à chaque lecture): vos changements n'y ont pas été publiés. Ils restent sur ce "
           "poste et partiront au prochain envoi.";
    // For IndexNotArrived and IndexChanged the detail "x" does not appear in the text: only the
    // reason picks the words.
    QTest::newRow("media: the index sent never arrived") << failed(mediaRun, MachineResult::IndexNotArrived, "x")
        << "(panel error)"
        << "L'index des médias envoyé n'est pas arrivé sur le serveur: vos changements n'y figurent pas encore, ils "
           "seront renvoyés au prochain envoi.";
    QTest::newRow("account: the index kept changing") << failed(accountRun, MachineResult::IndexChanged, "x")
        << "(panel error)"
        << "L'index des médias a été modifié par un autre poste pendant l'envoi: vos changements n'y figurent "
           "pas encore, ils seront renvoyés au prochain envoi.";
    // As with the box deployment, a media download error tells its detail word for word. The
    // variable is then reused for the told case.
    MachineResult mediaDownload = failed(mediaRun, MachineResult::DownloadFailed, "Suppression du fichier impossible");
    QTest::newRow("media: its download's local file error") << mediaDownload << "(panel error)"
                                                            << "Suppression du fichier impossible";
    mediaDownload = failed(mediaRun, MachineResult::NoReason, "");
    mediaDownload.told = true;
    QTest::newRow("media: its download's error box shown already") << mediaDownload << "(panel error)" << "";
    // A connection error on an account run, marked by a non-zero connection, stays silent.
    MachineResult accountConnection = failed(accountRun, MachineResult::NoReason, "");
    accountConnection.connection = 9;
    QTest::newRow("account: a connection error, told by its own box") << accountConnection << "(panel error)" << "";
    // Path the local-write failure rows put in files, matching the path in the disk opening.
    const QStringList kept{"/nowhere/TEMP/KEPT-BOXES.orvex"};
    // Each index-write reason adds its own ending after the disk opening, depending on where the
    // run stopped.
    QTest::newRow("media: a file here not written before the index went up")
        << failed(mediaRun, MachineResult::IndexNotWrittenBefore, "disque plein", kept) << "(panel error)"
        << disk + "L'index des médias du serveur n'a pas été modifié: vos changements restent à envoyer.";
    QTest::newRow("account: a file here not written before the index was read back")
        << failed(accountRun, MachineResult::IndexNotWrittenReading, "disque plein", kept) << "(panel error)"
        << disk + "L'index des médias envoyé n'a pas pu être relu: vos changements seront renvoyés au prochain envoi.";
    // Once the index was read back, the media notes still follow the disk text, in the same order
    // as row 285.
    MachineResult notes = failed(mediaRun, MachineResult::IndexNotWrittenAfter, "disque plein", kept);
    notes.found = {file(MachineResult::MediaOverQuota, "VIDEO/v.mp4"),
                   file(MachineResult::MediaOverQuotaKept, "IMAGE/k.png")};
    QTest::newRow("media: a file here not written once the index was read back, with what was withdrawn")
        << notes << "(panel error)"
        << disk + "L'index des médias a été envoyé et relu; la suite de l'envoi est arrêtée.\n\n" + overQuotaKept
               + "\n- IMAGE/k.png\n\n" + overQuota + "\n- VIDEO/v.mp4";
    QTest::newRow("account: a file here not written before the login file went up")
        << failed(accountRun, MachineResult::LoginNotWrittenBefore, "disque plein", kept) << "(panel error)"
        << disk + "Rien n'a été envoyé: la modification de l'administration reste à envoyer.";
    QTest::newRow("account: a file here not written while the login file was read back")
        << failed(accountRun, MachineResult::LoginNotWrittenReading, "disque plein", kept) << "(panel error)"
        << disk + "Le fichier LoginCrypt.orvex envoyé n'a pas pu être relu: la modification de l'administration "
                  "reste à envoyer.";
    // PlaylistsNotWritten names only the first of the given boxes and says that box and the ones
    // after it were not sent.
    QTest::newRow("account: a file here not written while the playlists went up")
        << failed(accountRun, MachineResult::PlaylistsNotWritten, "disque plein", kept, {"B7", "B8"})
        << "(panel error)" << disk + "Les listes de lecture de l'écran B7 et des suivants n'ont pas été envoyées.";
    // A failed try of the login, in the words its own error box had.
    const auto login = [](MachineResult::Reason reason, const QStringList &files = {}, const QString &detail = {}) {
        // Failed Login result with a one-entry rows list. No row's expected text contains that
        // entry.
        MachineResult r = result(MachineResult::Login, MachineResult::Failed, {}, detail, files);
        r.reason = reason;
        r.rows = QStringList{"anna"};
        return r;
    };
    // File name some login rows put in files. It shows up in the expected text of the two
    // server-file rows.
    const QStringList loginFile{"LoginCrypt.orvex"};
    // Each of the next three reasons alone gives a fixed one-line text in the panel error box.
    QTest::newRow("login: no login file in time") << login(MachineResult::NoConnection) << "(panel error)"
                                                  << "Vérifiez votre connexion internet s.v.p!!!";
    QTest::newRow("login: user not the account's") << login(MachineResult::UnknownUser) << "(panel error)"
                                                   << "Ce nom d'utilisateur n'est pas enregistré!!!";
    QTest::newRow("login: wrong password") << login(MachineResult::WrongPassword) << "(panel error)"
                                           << "Mot de passe non correct!!!";
    // The two server-file rows name LoginCrypt.orvex in their text and set files to that name.
    QTest::newRow("login: the server's login file unreadable")
        << login(MachineResult::ServerFileUnreadable, loginFile) << "(panel error)"
        << "Le fichier LoginCrypt.orvex du serveur est illisible ou endommagé!!!";
    QTest::newRow("login: the server's login file announced too large")
        << login(MachineResult::ServerFileTooLarge, loginFile) << "(panel error)"
        << "Le serveur annonce pour LoginCrypt.orvex une taille que ce fichier ne peut pas avoir: le téléchargement "
           "a été abandonné.";
    QTest::newRow("login: the account's login file damaged on the server")
        << login(MachineResult::ServerLoginDamaged) << "(panel error)"
        << "Le fichier LoginCrypt.orvex de ce compte est endommagé sur le serveur: aucune connexion au compte "
           "n'est possible tant qu'il n'est pas remis. Le poste administrateur qui l'a envoyé en dernier peut le "
           "remettre en validant à nouveau la page Administration; un administrateur peut aussi le remettre en "
           "se connectant depuis un poste où ce compte a déjà été ouvert.";
    // LoginNotPutBack puts the detail in parentheses. When files is set, as in the next row, the
    // parentheses hold the disk opening instead, trimmed of its trailing space.
    QTest::newRow("login: this console's copy not put back")
        << login(MachineResult::LoginNotPutBack, {}, "la relecture n'a pas eu de réponse") << "(panel error)"
        << "Le fichier LoginCrypt.orvex n'a pas pu être remis sur le serveur (la relecture n'a pas eu de réponse): il "
           "y reste endommagé.";
    QTest::newRow("login: this console's copy not written here to be put back")
        << login(MachineResult::LoginNotPutBack, kept, "disque plein") << "(panel error)"
        << "Le fichier LoginCrypt.orvex n'a pas pu être remis sur le serveur (" + disk.trimmed()
               + "): il y reste endommagé.";
    // A login DownloadFailed tells its detail word for word. The two rows cover two different
    // local file errors.
    QTest::newRow("login: its download's local file error")
        << login(MachineResult::DownloadFailed, {}, "Suppression du fichier impossible") << "(panel error)"
        << "Suppression du fichier impossible";
    QTest::newRow("login: a transfer file not saved here")
        << login(MachineResult::DownloadFailed, {}, "Impossible de sauvegarder le fichier") << "(panel error)"
        << "Impossible de sauvegarder le fichier";
    // A successful login tells nothing.
    QTest::newRow("login done: nothing told") << result(MachineResult::Login, MachineResult::Done) << "" << "";
    // A report failure with told set is silent.
    MachineResult shown = result(report, MachineResult::Failed);
    shown.told = true;
    QTest::newRow("failure shown already") << shown << "Alerte" << "";
    // A cancelled command tells nothing, even with a box named.
    QTest::newRow("cancelled") << result(command, MachineResult::Cancelled, {"B1"}) << "Commande" << "";
}

// Checks one row: the text first, then where a non-empty text goes.
void ResultTextsTest::told()
{
    QFETCH(MachineResult, result);
    QFETCH(QString, title);
    QFETCH(QString, text);
    // The text is compared for every row, silent ones included.
    QCOMPARE(ResultTexts::text(result), text);
    // An empty text means nothing is shown, so neither title nor panel choice is checked.
    if (text.isEmpty())
        return;
    // panelError must be true exactly for the rows whose title column is "(panel error)", and
    // false for all the others.
    QCOMPARE(ResultTexts::panelError(result), title == "(panel error)");
    // The title is checked only outside the panel. An empty expected title means the band.
    if (!ResultTexts::panelError(result))
        QCOMPARE(ResultTexts::title(result), title);
}

// Builds the same 5,002 boxes into four texts made by three classes.
void ResultTextsTest::fleetNamedInAFewLines_data()
{
    // Every box of a fleet of 5,002 in one text: the first few named, the
    // rest counted, the question last.
    QTest::addColumn<QString>("text");
    // The ending each shortened text must have: a question, or the count of boxes left out.
    QTest::addColumn<QString>("ending");
    QStringList boxes;
    QList<QPair<QString, QString>> files;
    // Two results that gather one finding per box: a check of replaced lists and a deployment
    // whose read-backs failed.
    MachineResult check(MachineResult::BoxCheck, MachineResult::Done);
    MachineResult reads(MachineResult::BoxDeploy, MachineResult::Failed);
    reads.reason = MachineResult::ReadBackFailed;
    // Box names run from 10235 to 15236. The fifth, 10239, is the last one a text may name, and
    // 5,002 - 5 = 4,997 are counted instead.
    for (int i = 0; i < 5002; ++i) {
        boxes << QString::number(10235 + i);
        files << qMakePair(boxes.last(), QStringLiteral("PLAYER.orvex"));
        check.found << MachineResult::Found{MachineResult::Replaced, boxes.last(), "PLAYER.orvex"};
        reads.found << MachineResult::Found{MachineResult::ListNotStored, boxes.last(), QString()};
    }
    // The question about boxes another desk changed must end with the fifth name, the count, and
    // the question itself.
    QTest::newRow("question about every box another desk changed cut at the dialog's edge")
        << BoxDeployment::changedText(boxes)
        << "10239 et 4997 autres. Voulez-vous continuer? (✓: ce déploiement remplace ces listes par celle de ce "
           "poste. ✗: rien n'est envoyé, le serveur garde ses listes.)";
    // The offer to put lists back must keep its question after the "(et 4997 autres)" count.
    QTest::newRow("offer to put back every list another desk replaced hid its question")
        << SentBoxesCheck::putBackText(files)
        << "(et 4997 autres)\nRemettre la version de ce poste?\n(✓: la version de ce poste y est remise à la place de "
           "celle de l'autre poste. ✗: celle de l'autre poste est gardée, la vôtre n'est plus proposée.)";
    // The check and read-back texts have one line per box. Shortened, they end at the count.
    QTest::newRow("login's check naming every replaced list in one line per box")
        << ResultTexts::text(check) << "(et 4997 autres)";
    QTest::newRow("read-back failures of every box in one line per box") << ResultTexts::text(reads)
                                                                          << "(et 4997 autres)";
}

// Checks that each long text is cut to a dialog's size and still carries every item.
void ResultTextsTest::fleetNamedInAFewLines()
{
    QFETCH(QString, text);
    QFETCH(QString, ending);
    // ListedText::shown gives the form a dialog displays. The assertions below require it to be at
    // most 2000 characters.
    const QString shown = ListedText::shown(text);
    // On failure, the message shows the length that was actually reached.
    QVERIFY2(shown.size() <= 2000, qPrintable(QString::number(shown.size())));
    // The fifth box must be named and the sixth must not, so exactly five names lead.
    QVERIFY(shown.contains("10239"));
    QVERIFY(!shown.contains("10240"));
    // On failure, the message shows the last 200 characters of the shown text.
    QVERIFY2(shown.endsWith(ending), qPrintable(shown.right(200)));
    // The rest goes along for the box's list.
    const QStringList items = ListedText::items(text);
    // items returns every entry of the full text: all 5,002, the last being box 15236 (10235 +
    // 5001).
    QCOMPARE(items.size(), 5002);
    QVERIFY(items.last().contains("15236"));
}

// Provides main() with a QCoreApplication, since none of these checks needs a widget.
QTEST_GUILESS_MAIN(ResultTextsTest)
#include "tst_resulttexts.moc"
