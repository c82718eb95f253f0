/*
 * Turns the result of a finished machine run (MachineResult) or a passing note (MachineNote) into
 * the French text and title shown to the user. text() drops results already told or cancelled,
 * then hands the result to one wording function per kind of run. title(), critical() and
 * panelError() decide how that text is presented: the box title, whether the box is critical, and
 * whether it is a panel error. Several runs share the journal, download, read-back and
 * unpublished-media wordings, and those wordings are built from the static texts of the deployment
 * and download classes. The catch-up and note functions word download progress, questions and
 * captions that are not results.
 */
#include "ResultTexts.h"

#include "AccountDeployment.h"
#include "BoxDeployment.h"
#include "BoxFolderDownload.h"
#include "HttpFileApi.h"
#include "LocalWriteError.h"
#include "MachineResult.h"
#include "MediaDeployment.h"
#include "SentBoxesCheck.h"
#include "TransferPaths.h"

#include <algorithm>

QString ResultTexts::text(const MachineResult &result)
{
    // A result already told, or a cancelled one, gives an empty text, which the caller takes as
    // nothing to show.
    if (result.told || result.code == MachineResult::Cancelled)
        return QString();
    // The kind of run picks the wording; a run with no case here gives an empty text.
    switch (result.run) {
    case MachineResult::Login:
        return login(result);
    case MachineResult::BoxFolder:
        return boxFolder(result);
    case MachineResult::Command:
        return command(result);
    case MachineResult::Report:
        return report(result);
    case MachineResult::BoxCheck:
        return boxCheck(result);
    case MachineResult::AccountDeploy:
        return accountDeploy(result);
    case MachineResult::BoxDeploy:
        return boxDeploy(result);
    case MachineResult::MediaDeploy:
        return mediaDeploy(result);
    default:
        return QString();
    }
}

// An empty title is returned where the text is meant for the band rather than a box, as the
// per-case comments note.
QString ResultTexts::title(const MachineResult &result)
{
    switch (result.run) {
    case MachineResult::Command:
        // A failed command is titled with the literal "CreateFile", whatever command() words as
        // its text.
        if (result.code == MachineResult::Failed)
            return QStringLiteral("CreateFile");
        // A done command has no title; a refused command, or any other code, is titled "Commande".
        return result.done() ? QString() : tr("Commande");
    case MachineResult::Report:
        // The mail sent: the band tells it; anything else is a box.
        return result.done() && result.detail.isEmpty() ? QString() : tr("Alerte");
    case MachineResult::BoxCheck:
        return tr("Déploiement");
    case MachineResult::BoxDeploy:
        // The success: the band tells it.
        return result.done() ? QString() : QStringLiteral("Erreur");
    case MachineResult::AccountDeploy:
        // Taking the other administrator's save: the band tells it.
        if (result.reason == MachineResult::LoginChanged)
            return QString();
        // Only an empty login file gets the "Déploiement" title; every other account deployment
        // reason is titled "Administration".
        return result.reason == MachineResult::LoginFileEmpty ? tr("Déploiement") : tr("Administration");
    default:
        return QString();
    }
}

// Only an unfinished box deployment is critical, which is also the one case where title() gives
// "Erreur".
bool ResultTexts::critical(const MachineResult &result)
{
    return result.run == MachineResult::BoxDeploy && !result.done();
}

// True for every media deployment result, for a failed login, and for any result whose reason has
// an index read-back text or a journal failure text. Because indexUnchecked() looks only at the
// reason, that test applies to any run.
bool ResultTexts::panelError(const MachineResult &result)
{
    return result.run == MachineResult::MediaDeploy || (result.run == MachineResult::Login && !result.done())
        || !indexUnchecked(result).isEmpty() || !journalFailure(result).isEmpty();
}

// A successful login gives no text. `file` is the first file of the result, or an empty string
// when there is none.
QString ResultTexts::login(const MachineResult &result)
{
    if (result.done())
        return QString();
    const QString file = result.files.value(0);
    switch (result.reason) {
    case MachineResult::NoConnection:
        return QStringLiteral("Vérifiez votre connexion internet s.v.p!!!");
    case MachineResult::UnknownUser:
        return QStringLiteral("Ce nom d'utilisateur n'est pas enregistré!!!");
    case MachineResult::WrongPassword:
        return QStringLiteral("Mot de passe non correct!!!");
    case MachineResult::ServerFileUnreadable:
        return tr("Le fichier %1 du serveur est illisible ou endommagé!!!").arg(file);
    case MachineResult::ServerFileTooLarge:
        return HttpFileApi::tooLargeText(file);
    case MachineResult::ServerLoginDamaged:
        // Named as the account's own file, with who can put it back.
        return tr("Le fichier LoginCrypt.orvex de ce compte est endommagé sur le serveur: aucune connexion au "
                  "compte n'est possible tant qu'il n'est pas remis. Le poste administrateur qui l'a envoyé en "
                  "dernier peut le remettre en validant à nouveau la page Administration; un administrateur peut "
                  "aussi le remettre en se connectant depuis un poste où ce compte a déjà été ouvert.");
    // With no file name, the raw detail is shown. With one, LocalWriteError words that file
    // together with the detail.
    case MachineResult::LoginNotPutBack:
        return tr("Le fichier LoginCrypt.orvex n'a pas pu être remis sur le serveur (%1): il y reste endommagé.")
            .arg(file.isEmpty() ? result.detail : LocalWriteError::text(file, result.detail));
    case MachineResult::DownloadNotRemoved:
    case MachineResult::DownloadNotSaved:
        return downloadFailure(result);
    default:
        // A failure its caller worded (a download's local file error).
        return result.detail;
    }
}

// Keyed on the reason alone, so any run carrying these reasons gets the text. IndexRebuilt has its
// own text, and the two unchecked reasons choose between the plain and the damaged variant of the
// unchecked text.
QString ResultTexts::indexUnchecked(const MachineResult &result)
{
    if (result.reason == MachineResult::IndexRebuilt)
        return JournalDeployment::rebuiltText();
    if (result.reason != MachineResult::IndexUnchecked && result.reason != MachineResult::IndexUncheckedDamaged)
        return QString();
    return JournalDeployment::uncheckedText(result.reason == MachineResult::IndexUncheckedDamaged);
}

// Only account and media deployments have journal failures; every other run, and every unlisted
// reason, gives an empty text.
QString ResultTexts::journalFailure(const MachineResult &result)
{
    if (result.run != MachineResult::AccountDeploy && result.run != MachineResult::MediaDeploy)
        return QString();
    switch (result.reason) {
    case MachineResult::IndexDamaged:
        return tr("Le fichier media est corrompu (code: %1) !!").arg(result.detail) + QLatin1String("\n\n")
            + JournalDeployment::indexDamagedText();
    case MachineResult::IndexNotArrived:
        return JournalDeployment::notArrivedText();
    case MachineResult::IndexChanged:
        return JournalDeployment::indexChangedText();
    case MachineResult::DownloadFailed:
    case MachineResult::DownloadNotRemoved:
    case MachineResult::DownloadNotSaved:
        return downloadFailure(result);
    case MachineResult::IndexNotWrittenBefore:
    case MachineResult::IndexNotWrittenReading:
    case MachineResult::IndexNotWrittenAfter:
    case MachineResult::LoginNotWrittenBefore:
    case MachineResult::LoginNotWrittenReading:
    case MachineResult::PlaylistsNotWritten:
        // Imports already taken off the server for the quota are told too.
        return (QStringList{LocalWriteError::text(result.files.value(0), result.detail) + QLatin1Char(' ')
                            + stoppedText(result)}
                + unpublished(result))
            .join(QLatin1String("\n\n"));
    default:
        return QString();
    }
}

// Completes a local write failure with what it left undone, so the user knows whether their
// changes still have to be sent.
QString ResultTexts::stoppedText(const MachineResult &result)
{
    switch (result.reason) {
    case MachineResult::IndexNotWrittenBefore:
        return tr("L'index des médias du serveur n'a pas été modifié: vos changements restent à envoyer.");
    case MachineResult::IndexNotWrittenReading:
        return tr("L'index des médias envoyé n'a pas pu être relu: vos changements seront renvoyés au prochain "
                  "envoi.");
    case MachineResult::LoginNotWrittenBefore:
        return tr("Rien n'a été envoyé: la modification de l'administration reste à envoyer.");
    case MachineResult::LoginNotWrittenReading:
        return tr("Le fichier LoginCrypt.orvex envoyé n'a pas pu être relu: la modification de l'administration "
                  "reste à envoyer.");
    case MachineResult::PlaylistsNotWritten:
        // The first box of the result names where the playlists stopped; it is empty when the
        // result names no box.
        return tr("Les listes de lecture de l'écran %1 et des suivants n'ont pas été envoyées.")
            .arg(result.boxes.value(0));
    // Reached by IndexNotWrittenAfter, the one reason journalFailure() passes here without its own
    // case: the index went out and was read back before the write failed.
    default:
        return tr("L'index des médias a été envoyé et relu; la suite de l'envoi est arrêtée.");
    }
}

QString ResultTexts::mediaDeploy(const MachineResult &result)
{
    // A media deployment that did not finish is worded as a journal failure, which may be empty
    // for a reason that has no wording there.
    if (!result.done())
        return journalFailure(result);
    // The read-back first, then what was not published, each in one box's paragraph.
    QStringList notes;
    if (const QString unchecked = indexUnchecked(result); !unchecked.isEmpty())
        notes << unchecked;
    return (notes + unpublished(result)).join(QLatin1String("\n\n"));
}

// Groups the found files by finding, in the fixed order kept-over-quota, over-quota, not-stored,
// and gives one note for each kind that has any files; other findings are ignored. For example,
// found = {MediaNotStored a, MediaOverQuota b, MediaNotStored c} gives two notes: over quota for
// [b], then not stored for [a, c].
QStringList ResultTexts::unpublished(const MachineResult &result)
{
    QStringList notes;
    for (const MachineResult::Finding what :
         {MachineResult::MediaOverQuotaKept, MachineResult::MediaOverQuota, MachineResult::MediaNotStored}) {
        QStringList paths;
        for (const MachineResult::Found &found : result.found) {
            if (found.what == what)
                paths << found.file;
        }
        if (paths.isEmpty())
            continue;
        notes << (what == MachineResult::MediaOverQuotaKept ? MediaDeployment::overQuotaKeptText(paths)
                  : what == MachineResult::MediaOverQuota   ? MediaDeployment::overQuotaText(paths)
                                                            : MediaDeployment::notStoredText(paths));
    }
    return notes;
}

// The tests run in order, and the first match gives the text. Only the first finding is checked
// for resent, damaged or put-back lists, while a ListOlder finding counts wherever it sits.
QString ResultTexts::boxFolder(const MachineResult &result)
{
    const QString box = result.boxes.value(0);
    // What answered was not the box's files.
    if (result.code == MachineResult::Refused)
        return tr("Le chargement de l'écran %1 a échoué: %2. Rien n'a été chargé; choisissez l'écran à nouveau.")
            .arg(box, result.detail);
    if (!result.found.isEmpty() && result.found.first().what == MachineResult::ListResent)
        return resentText(box, true);
    if (!result.found.isEmpty() && result.found.first().what == MachineResult::ListDamaged)
        return damagedListText(box);
    if (!result.found.isEmpty() && result.found.first().what == MachineResult::PutBackOver)
        return putBackOverText(box);
    // Loaded, but what this console sent there last was replaced since.
    const QString file = result.files.value(0);
    // A failed load, or a load with no replaced file named, gives no text.
    if (!result.done() || file.isEmpty())
        return QString();
    const bool older = std::any_of(result.found.cbegin(), result.found.cend(), [](const MachineResult::Found &f) {
        return f.what == MachineResult::ListOlder;
    });
    // INFO.orvex holds several of the box's values, hence the plural "celles"; any other file is
    // the box's list.
    return (older ? BoxFolderDownload::olderHead(box) : BoxFolderDownload::replacedHead(box, file))
        + (file == QLatin1String("INFO.orvex") ? tr(": celles chargées ici sont celles du serveur.")
                                                : tr(": la liste chargée ici est celle du serveur."));
}

// Only Done, Refused and Failed carry wording; any other code stays silent.
QString ResultTexts::command(const MachineResult &result)
{
    switch (result.code) {
    case MachineResult::Done:
        // Only a reboot is confirmed: the box goes away for a while.
        if (result.detail == QLatin1String("REBOOT"))
            return tr("Commande envoyée!!! Le boitîer va redémarrer dans environ 30 secondes!!!");
        return QString();
    case MachineResult::Refused:
        // Asked while another command was being sent: that one goes on.
        if (!result.detail.isEmpty())
            return tr("Une commande est déjà en cours d'envoi: la commande %1 n'a pas été envoyée. Recommencez une "
                      "fois l'envoi terminé.")
                .arg(result.detail);
        // With no detail, the refusal is either that no box was chosen or the refusal
        // TransferPaths gives for the first box.
        if (result.boxes.isEmpty())
            return tr("Aucun boîtier n'est choisi: la commande n'a pas été envoyée.");
        return TransferPaths::refusedText(result.boxes.first());
    case MachineResult::Failed:
        // The command file could not be written here: the file system's words, or the file.
        return result.detail.isEmpty() ? tr("Impossible d'écrire %1").arg(result.files.value(0)) : result.detail;
    default:
        return QString();
    }
}

// There are four outcomes. Done with no detail means the report was sent. Done with a detail means
// local mode, and the detail is the path of the report's copy. A failure with a detail names the
// folder where no report was found. Any other failure means the support could not be warned. Both
// failures end with the request to try again.
QString ResultTexts::report(const MachineResult &result)
{
    const QString again = QLatin1Char('\n') + tr("Veuillez recommencer s.v.p...");
    if (result.done() && result.detail.isEmpty())
        return tr("Envoi du rapport terminé!!! Orvex vous remercie pour votra aide!!!");
    // Local mode: the report's copy in the local tree.
    if (result.done())
        return tr("Mode local: le rapport a été écrit sur cet ordinateur:") + QLatin1Char('\n') + result.detail
            + QLatin1Char('\n') + tr("Le support n'a pas été prévenu (aucun envoi en mode local).");
    if (!result.detail.isEmpty())
        return tr("Le rapport n'a pas été trouvé dans %1").arg(result.detail) + again;
    return tr("Le support n'a pas pu être prévenu!!!") + again;
}

QString ResultTexts::boxCheck(const MachineResult &result)
{
    // What the boxes judged showed, whether the check went to its end or a
    // fetch stopped it (that failure is not told).
    QStringList replaced;
    QStringList lines;
    // Replaced and put-back boxes go ahead of the other lines whatever their order in `found`. Any
    // finding not matched below is worded as a box removed from the account.
    for (const MachineResult::Found &found : result.found) {
        if (found.what == MachineResult::Replaced)
            replaced << BoxFolderDownload::replacedHead(found.box, found.file) + QLatin1Char('.');
        else if (found.what == MachineResult::PutBackOver)
            replaced << putBackOverText(found.box);
        else if (found.what == MachineResult::NotArrived)
            lines << notArrivedText(found.box);
        else if (found.what == MachineResult::ListResent)
            lines << resentText(found.box, false);
        else if (found.what == MachineResult::ListDamaged)
            lines << damagedAtCheckText(found.box);
        else
            lines << removedText(found.box);
    }
    // fewLines gets the combined list, with the replaced boxes first.
    return SentBoxesCheck::fewLines(replaced + lines);
}

QString ResultTexts::putBackOverText(const QString &box)
{
    return tr("Écran %1: la liste que vous y aviez remise a été remplacée: remis par un autre poste après votre "
              "modification. Sa liste est gardée.")
        .arg(box);
}

// `loaded` is true from a box folder load, which resent the list and loaded it here; it is false
// from the sent-boxes check, where the list is being resent.
QString ResultTexts::resentText(const QString &box, bool loaded)
{
    const QString head = tr("La liste de l'écran %1 était endommagée sur le serveur (votre dernier déploiement, "
                            "coupé en route)")
                             .arg(box);
    return head
        + (loaded ? tr(": ce poste y a renvoyé la liste qu'il avait envoyée, chargée ici.")
                  : tr(": ce poste y renvoie la liste qu'il avait envoyée."));
}

QString ResultTexts::damagedListText(const QString &box)
{
    return tr("La liste de l'écran %1 est endommagée sur le serveur (un envoi coupé en route): elle n'a pas pu "
              "être chargée ici, la liste affichée est vide. Le reste de l'écran est chargé. Un déploiement sur "
              "cet écran remplacera la liste endommagée, après votre accord.")
        .arg(box);
}

QString ResultTexts::damagedAtCheckText(const QString &box)
{
    return tr("La liste de l'écran %1 est endommagée sur le serveur (un envoi coupé en route): votre dernier "
              "déploiement n'a pas pu y être vérifié. Un déploiement sur cet écran remplacera la liste endommagée, "
              "après votre accord.")
        .arg(box);
}

QString ResultTexts::notArrivedText(const QString &box)
{
    return tr("Votre dernier déploiement sur l'écran %1 n'est pas arrivé sur le serveur: l'écran garde son "
              "ancienne liste. Refaites le déploiement.")
        .arg(box);
}

QString ResultTexts::removedText(const QString &box)
{
    return tr("L'écran %1 a été supprimé du compte par un administrateur: votre dernier déploiement n'y est plus.")
        .arg(box);
}

// Each login-file reason has its own text from AccountDeployment. Any other reason goes to
// journalFailure(), and then to indexUnchecked() when that is empty, so IndexRebuilt still gets
// the rebuilt text.
QString ResultTexts::accountDeploy(const MachineResult &result)
{
    switch (result.reason) {
    case MachineResult::LoginFileEmpty:
        return tr("Le fichier LoginCrypt.orvex est vide ou endommagé: il n'a pas été envoyé.");
    case MachineResult::ServerLoginUnreadable:
        return AccountDeployment::serverLoginUnreadableText();
    case MachineResult::ServerLoginOtherAccount:
        return AccountDeployment::serverLoginOtherAccountText();
    case MachineResult::LoginNotStored:
        return AccountDeployment::loginNotStoredText();
    case MachineResult::LoginReplaced:
        return AccountDeployment::loginReplacedText();
    case MachineResult::LoginUnchecked:
        return AccountDeployment::loginUncheckedText();
    case MachineResult::LoginDamaged:
        return AccountDeployment::loginDamagedText();
    case MachineResult::LoginOtherCopy:
        return AccountDeployment::loginOtherCopyText();
    case MachineResult::LoginStillBroken:
        return AccountDeployment::loginStillBrokenText();
    case MachineResult::LoginChanged:
        return AccountDeployment::loginChangedText();
    default:
        if (const QString failure = journalFailure(result); !failure.isEmpty())
            return failure;
        return indexUnchecked(result);
    }
}

// The three unchecked findings share the closing sentence about the next selection or connection.
// Any finding without a case gives an empty text.
QString ResultTexts::readBackText(MachineResult::Finding finding, const QString &box)
{
    switch (finding) {
    case MachineResult::Unchecked:
    case MachineResult::UncheckedDamaged:
    case MachineResult::UncheckedStale:
        return (finding == MachineResult::UncheckedDamaged
                    ? tr("La liste de l'écran %1 a été envoyée mais n'a pas pu être vérifiée: la réponse du serveur "
                         "était endommagée.")
                : finding == MachineResult::UncheckedStale
                    ? tr("La liste de l'écran %1 a été envoyée, mais sa relecture montre encore la liste d'avant "
                         "l'envoi ou une plus ancienne: elle n'a pas pu être vérifiée.")
                    : tr("La liste de l'écran %1 a été envoyée mais n'a pas pu être vérifiée: le serveur n'a pas "
                         "répondu."))
                   .arg(box)
            + QLatin1Char(' ')
            + tr("Elle sera vérifiée à la prochaine sélection de l'écran ou à la prochaine connexion.");
    case MachineResult::ListNotStored:
        return tr("La liste de l'écran %1 n'est pas arrivée sur le serveur: il a répondu sans l'enregistrer. "
                  "L'écran garde son ancienne liste; refaites le déploiement.")
            .arg(box);
    case MachineResult::ListOverwritten:
        return tr("L'écran %1 a été déployé par un autre utilisateur au même moment: votre liste n'y est pas. "
                  "Sélectionnez à nouveau l'écran et refaites le déploiement.")
            .arg(box);
    case MachineResult::InfoOverwritten:
        return tr("Les informations de l'écran %1 ont été remplacées par celles d'un autre utilisateur au même "
                  "moment: les vôtres n'y sont pas. Sélectionnez à nouveau l'écran et refaites le déploiement.")
            .arg(box);
    default:
        return QString();
    }
}

QString ResultTexts::boxDeploy(const MachineResult &result)
{
    const QString box = result.boxes.value(0);
    // The read-back lines are built for every result, but only the ReadBackStopped and
    // ReadBackFailed cases use them.
    QStringList lines;
    for (const MachineResult::Found &found : result.found)
        lines << readBackText(found.what, found.box);
    // Words the local file error from the first file and the detail, with a trailing space so the
    // stopped sentence can follow in the same paragraph.
    const auto notWritten = [&result] {
        return LocalWriteError::text(result.files.value(0), result.detail) + QLatin1Char(' ');
    };
    switch (result.reason) {
    case MachineResult::NoReason:
        // NoReason on an unfinished deployment gives nothing; only the finished one confirms
        // success.
        return result.done() ? tr("Déploiement terminé avec succés!!") : QString();
    case MachineResult::ReadBackStopped:
        // The box read back and the ones after it.
        if (result.boxes.size() > 1)
            lines << tr("Le déploiement est arrêté: les écrans suivants gardent leur ancienne liste.");
        return lines.join(QLatin1Char(' '));
    case MachineResult::ReadBackFailed:
        return SentBoxesCheck::fewLines(lines);
    case MachineResult::NotWrittenBefore:
        return notWritten() + tr("Le déploiement est arrêté: rien n'a été envoyé aux écrans.");
    case MachineResult::NotWrittenSending:
        return notWritten()
            + tr("Le déploiement est arrêté: l'écran %1 et les suivants gardent leur ancienne liste.").arg(box);
    case MachineResult::NotWrittenReading:
        return notWritten()
            + tr("La liste envoyée à l'écran %1 n'a pas pu être relue: le déploiement est arrêté.").arg(box);
    case MachineResult::DownloadFailed:
    case MachineResult::DownloadNotRemoved:
    case MachineResult::DownloadNotSaved:
        return downloadFailure(result);
    case MachineResult::FolderNotLoaded:
        return BoxDeployment::notLoadedText(result.boxes.value(0), result.detail);
    case MachineResult::NameRefused:
        return TransferPaths::refusedText(result.detail);
    case MachineResult::CopyRefused:
        return BoxDeployment::refusedCopyText(result.detail);
    default:
        return QString();
    }
}

namespace {

// Negative counts show as 0. A megabyte here is 1,000,000 bytes, shown with one decimal, so
// 2,500,000 bytes gives "2.5".
QString megabytes(qint64 bytes)
{
    return QString::number(double(qMax<qint64>(bytes, 0)) / 1000000.0, 'f', 1);
}

// "VIDEO/big.mp4" -> "big.mp4"
QStringList nameList(const QStringList &items)
{
    QStringList names;
    for (const QString &item : items)
        names << item.section(QLatin1Char('/'), 1);
    return names;
}

} // namespace

// Called while a background download runs. For example, received 1,500,000, announced 3,000,000
// and waiting 2 gives "...: 1.5 Mo sur 3.0 Mo, 2 autre(s) média(s) en attente".
QString ResultTexts::catchUpRunning(const QString &current, qint64 received, qint64 announced, int waiting)
{
    // A file the index gives no size is bounded by the quota alone: only
    // what arrived is known.
    QString text = announced > 0 ? tr("Téléchargement de %1 en arrière-plan: %2 Mo sur %3 Mo")
                                       .arg(current, megabytes(received), megabytes(announced))
                                 : tr("Téléchargement de %1 en arrière-plan: %2 Mo reçus")
                                       .arg(current, megabytes(received));
    // The %n form lets the translation choose the plural by `waiting`; zero or a negative count
    // adds nothing.
    if (waiting > 0)
        text += tr(", %n autre(s) média(s) en attente", nullptr, waiting);
    return text;
}

QString ResultTexts::catchUpOffer(const QStringList &cancelled)
{
    // The singular wording is used only for exactly one name, so an empty list takes the plural
    // one. fewBoxes shortens the list of names.
    return (cancelled.size() == 1 ? tr("Téléchargement annulé: %1 n'est pas encore sur ce poste (il sera "
                                       "téléchargé à la prochaine connexion).")
                                  : tr("Téléchargement annulé: %1 ne sont pas encore sur ce poste (ils seront "
                                       "téléchargés à la prochaine connexion)."))
        .arg(SentBoxesCheck::fewBoxes(nameList(cancelled)));
}

QString ResultTexts::catchUpCancelled(const QStringList &left)
{
    // As in catchUpOffer(), exactly one name takes the singular; any other count takes the plural.
    return (left.size() == 1 ? tr("Téléchargement annulé: %1 sera téléchargé à la prochaine connexion.")
                             : tr("Téléchargement annulé: %1 seront téléchargés à la prochaine connexion."))
        .arg(SentBoxesCheck::fewBoxes(nameList(left)));
}

// `folder` is used only in the NoLocalFolder text; a problem without a case gives an empty text.
QString ResultTexts::accountProblem(AccountFile::Problem problem, const QString &folder)
{
    switch (problem) {
    case AccountFile::Unreadable:
        return QStringLiteral("Le fichier de connexion du compte (CONNEXION.txt)\nest absent ou illisible.");
    case AccountFile::BadMediaSize:
        return QStringLiteral("Le fichier de connexion du compte est invalide:\n"
                              "MEDIASIZE doit être un nombre de Mo positif.");
    case AccountFile::NoAccountPath:
        return QStringLiteral("Le fichier de connexion du compte est invalide:\nFTPPATH est vide.");
    case AccountFile::BadAccountPath:
        return QStringLiteral("Le fichier de connexion du compte est invalide:\n"
                              "FTPPATH doit être \"/zolink/zobox/zo_\" suivi du nom du compte.");
    case AccountFile::NoLocalFolder:
        return QStringLiteral("Le dossier du compte est introuvable en mode local:\n%1").arg(folder);
    default:
        return QString();
    }
}

QString ResultTexts::note(const MachineNote &note)
{
    // The first value, or an empty string when the note carries none, fills most of the texts
    // below.
    const QString first = note.values.value(0);
    switch (note.kind) {
    case MachineNote::StartingUp:
        return tr("Démarrage du programme...");
    case MachineNote::AccountRefused:
        // note.code is read as an AccountFile::Problem, so the refusal opens with the same wording
        // as accountProblem(), then a blank line and the request for the account name.
        return accountProblem(AccountFile::Problem(note.code), first) + QLatin1String("\n\n")
            + tr("Le fichier de connexion du compte n'est pas installé ou il est invalide.\n"
                 "Veuillez entrer le nom du compte.");
    case MachineNote::ConnectionFileQuestion:
        return tr("Avez-vous un fichier de connexion du compte?") + QLatin1Char('\n')
            + tr("(✓: vous le choisissez sur cet ordinateur. ✗: vous tapez le nom du compte et son fichier est pris "
                 "sur le serveur.)");
    case MachineNote::AccountNameCaption:
        return tr("Nom du compte:");
    case MachineNote::ConnectionFileCaption:
        return tr("Choisissez le fichier de connexion du compte");
    case MachineNote::ConnectionFileFilter:
        return tr("Fichiers Orvex(*.orvex)");
    case MachineNote::ConnectionFileNotCopied:
        return QStringLiteral("Impossible de copier le fichier");
    case MachineNote::RemoveAccountQuestion:
        return tr("Ce poste oubliera le compte: son fichier de connexion est effacé de cet ordinateur, puis le "
                  "programme doit être redémarré. Le compte et ses fichiers sur le serveur ne sont pas touchés.")
            + QLatin1Char('\n') + tr("Voulez-vous supprimer le compte?") + QLatin1Char(' ')
            + tr("(✓: le fichier de connexion est effacé. ✗: rien n'est changé.)");
    case MachineNote::RemoveMediaQuestion:
        return tr("Le fichier de connexion est effacé. Ce poste peut aussi effacer ses copies des médias, des "
                  "affiches et des listes des écrans (dossiers DATA, TEMP, IMAGE, VIDEO et TEXT de cet ordinateur); "
                  "celles du serveur restent.")
            + QLatin1Char('\n') + tr("Voulez-vous supprimer tous les fichiers médias?") + QLatin1Char(' ')
            + tr("(✓: ces copies sont effacées. ✗: elles restent sur cet ordinateur.)");
    case MachineNote::RestartNeeded:
        return tr("Vous devez redémarrer l'application. Au prochain démarrage, chargez de nouveau le fichier "
                  "de connexion du compte.");
    case MachineNote::Downloading:
        return tr("Téléchargement %1...").arg(first);
    case MachineNote::DownloadNotSaved:
        return tr("Impossible de sauvegarder le fichier %1: %2.").arg(first, note.values.value(1));
    case MachineNote::MediaRefused:
        return tr("Le média %1 du serveur ne correspond pas à l'index des médias (taille ou empreinte): il n'a pas "
                  "été téléchargé. Envoyez-le de nouveau depuis la médiathèque.")
            .arg(first);
    case MachineNote::MediaNotRemoved:
        return QStringLiteral("Impossible de supprimer le fichier");
    case MachineNote::CommandSending:
        return tr("Envoi de la commande en cours...");
    case MachineNote::Connecting:
        return tr("Connexion en cours...");
    case MachineNote::CatchUpFailed:
        // Exactly one value takes the singular sentence; more take the plural with a shortened
        // list of names.
        return (note.values.size() == 1
                    ? tr("Le média %1 n'a pas pu être téléchargé: il le sera à la prochaine connexion.")
                    : tr("Les médias %1 n'ont pas pu être téléchargés: ils le seront à la prochaine connexion."))
            .arg(SentBoxesCheck::fewBoxes(nameList(note.values))); // the others in the box's details
    }
    // Reached by a note kind that has no case in the switch.
    return QString();
}

QString ResultTexts::noteTitle(const MachineNote &note)
{
    // Only errors and a few notices get a title; every other note kind has none.
    switch (note.kind) {
    case MachineNote::ConnectionFileNotCopied:
    case MachineNote::MediaNotRemoved:
        return QStringLiteral("Erreur");
    case MachineNote::RestartNeeded:
        return tr("Redémarrage");
    case MachineNote::DownloadNotSaved:
        return tr("FTP");
    case MachineNote::MediaRefused:
    case MachineNote::CatchUpFailed:
        return tr("Médias");
    default:
        return QString();
    }
}

// A failed download shows its detail as it came, while the two local failures have fixed texts.
QString ResultTexts::downloadFailure(const MachineResult &result)
{
    switch (result.reason) {
    case MachineResult::DownloadFailed:
        return result.detail;
    case MachineResult::DownloadNotRemoved:
        return QStringLiteral("Suppression du fichier impossible");
    case MachineResult::DownloadNotSaved:
        return QStringLiteral("Impossible de sauvegarder le fichier");
    default:
        return QString();
    }
}
