/*
 * Watches a run of several desks sharing one server folder and turns what each desk was told,
 * changed and saw into invariant violations. Callers feed events in run order: step starts, texts
 * shown, touched items, server snapshots and changes. Each event takes the next value of one
 * shared counter, m_order, so every later check compares positions on a single timeline. Texts are
 * checked for blame as they arrive (I7), and changes can be checked when recorded (I1, I6, I8).
 * finish() then judges the server's final state, and all findings gather in m_violations, which
 * shapeOf can fold into comparable shapes.
 */
#include "ExploreOracle.h"

#include "ClassParam.h"
#include "ExplorePlan.h"
#include "FetchedFileCheck.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Words of a box telling its desk that a change did not go, or went only in
// part, or is not known to be there.
const QRegularExpression kFailure(
    "pas été|n'a pas|n'ont pas|pas pu|Problème|endommag|pas appliqu|pas arrivé|vérifi|autre administrateur|"
    "ne sont pas|n'est pas|n'est plus|Impossible|impossible|refus|erreur|Erreur");
// Words of a box telling its desk that a change that did not go is kept to go again.
const QRegularExpression kKept("modifications sont gardées|reste à envoyer|restent à envoyer|seront renvoyés au "
                               "prochain envoi|partiront au prochain envoi");
// Success openings: changed() takes a deployment or a box add as stored only when a text of that
// desk's step begins with one of these, matched with startsWith, so the spelling must agree
// exactly.
const QString kDeployed = QStringLiteral("Déploiement terminé avec succés!!");
const QString kAdded = QStringLiteral("Création terminée avec succés");
// A box telling that another desk changed, removed or replaced something.
const QRegularExpression kBlame("autre (poste|utilisateur|administrateur)");
// Said of another desk without blaming it for a choice: a version stored
// without the item (a late upload's loss), and a question's heading over
// rows that each say their own.
const QRegularExpression kNoBlame("un autre poste a enregistré une version sans elle"
                                  "|changées depuis par un autre poste ?:");
// The items a box names: users, boxes, categories, media files.
const QRegularExpression kNamed("(?:l'|L')utilisateur (\\w+)|\\b(1\\d{4})\\b|catégorie ([^\\s,:;]+)"
                                "|(?:fichier|catégories de) (?:VIDEO/)?([A-Za-z0-9]+)-");
// Captures the user's name and the password shown; checkPasswords looks both up in the server's
// USERLIST and USERPASSWORD rows.
const QRegularExpression kPassword("Mot de passe de l'utilisateur (\\S+): (\\S+)");

// Reads one key of the server's LoginCrypt.orvex; callers split it on '|' into rows that line up
// by index across keys, so row i of USERLIST pairs with row i of USERPASSWORD.
QString loginValue(const QString &server, const QString &key)
{
    return ClassParam().getParamCrypt(server + "/LoginCrypt.orvex", key, 0);
}

} // namespace

// Server state is read afresh from this folder by each check; only serverMoved keeps a snapshot of
// it.
ExploreOracle::ExploreOracle(const QString &serverFolder)
    : m_server(serverFolder)
{
}

// Records a text shown to a desk, stamped with the desk's current step (−1 before its first
// stepBegins) and the next run order, then checks at once whether it blames another desk without
// cause (I7).
void ExploreOracle::told(const QString &desk, const QString &text, bool question)
{
    const int order = m_order++;
    m_told << Told{desk, m_stepOf.value(desk, -1), order, text, question};
    // Only touches and step starts recorded up to now can excuse the blame, so the order of events
    // fed in matters.
    const QString violation = blamed(desk, order, text);
    if (!violation.isEmpty())
        m_violations << violation;
}

// The stale flag of the desk's current step is copied in; one stale touch later makes blamed()
// fall back to the run's start as this desk's base.
void ExploreOracle::touched(const QString &desk, const QString &named)
{
    m_touches << Touch{desk, named, m_order++, m_staleStep.value(desk)};
}

// Later told() and touched() calls of the desk take this step and stale flag; the order kept in
// m_begins closes other desks' open touches in blamed().
void ExploreOracle::stepBegins(const QString &desk, int step, bool stale)
{
    m_stepOf[desk] = step;
    m_staleStep[desk] = stale;
    m_begins[desk] << m_order++;
}

// True when the desk began a step strictly between the two orders; with from = −1 any step begun
// before to counts.
bool ExploreOracle::activeBetween(const QString &desk, int from, int to) const
{
    for (int begun : m_begins.value(desk)) {
        if (begun > from && begun < to)
            return true;
    }
    return false;
}

// Returns the items a text blames another desk for, in first-seen order and without duplicates.
QStringList ExploreOracle::blamedItems(const QString &text) const
{
    // Names of more than a word (a category) as the run knows them.
    QStringList known = m_items.keys();
    // Snapshot names plus touched names let a one-word capture widen to a known name of several
    // words.
    for (const Touch &t : m_touches)
        known << t.named;
    // Box serials: five digits starting with 1, the shape kNamed captures.
    static const QRegularExpression serial("^1\\d{4}$");
    QStringList named;
    // Splitting first keeps a blame in one row from reaching items named in another.
    for (QString row : text.split(QRegularExpression("[;\\n]"))) {
        // Cut before the kBlame test, since 'un autre poste a enregistré' would itself match
        // 'autre poste'.
        row.remove(kNoBlame);
        if (!kBlame.match(row).hasMatch())
            continue;
        QStringList inRow;
        QRegularExpressionMatchIterator it = kNamed.globalMatch(row);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            // kNamed has four alternatives, each its own group; the first non-empty one wins. E.g.
            // 'catégorie Hall:' leaves groups 1 and 2 empty, i stops at 3 and the name is 'Hall'.
            int i = 1;
            while (i < m.lastCapturedIndex() && m.captured(i).isEmpty())
                ++i;
            QString name = m.captured(i);
            // A known name that starts with the capture plus a space and is written out in the row
            // from the capture on replaces it: capture 'Salle' with known 'Salle haute' in
            // '…catégorie Salle haute…' gives 'Salle haute'.
            for (const QString &whole : known) {
                if (whole.size() > name.size() && whole.startsWith(name + ' ')
                    && row.midRef(m.capturedStart(i)).startsWith(whole))
                    name = whole;
            }
            inRow << name;
        }
        // A row names its item first, then that item's fields; a list of boxes names each box.
        for (const QString &name : inRow) {
            // Only the row's first item counts, later ones being its fields; when the first is a
            // box serial, every serial in the row counts. A row starting with user u1 and naming
            // box 10021 yields only u1.
            const bool box = serial.match(inRow.first()).hasMatch() && serial.match(name).hasMatch();
            if ((name == inRow.first() || box) && !named.contains(name))
                named << name;
        }
    }
    return named;
}

// Returns an I7 violation for the first blamed item no other desk could have changed between this
// desk's base and the text's order, or an empty string when every blamed item has such a change.
QString ExploreOracle::blamed(const QString &desk, int order, const QString &text) const
{
    for (const QString &item : blamedItems(text)) {
        // This desk's base of the item: its first change of it, whose read
        // showed the server as it was then; the run's start when it read a
        // stale copy or never set out to change the item.
        int base = -1;
        for (const Touch &t : m_touches) {
            // Touches with an end come from serverMoved; only the desk's own open touches
            // (negative end) set its base.
            if (t.desk != desk || t.named != item || t.end >= 0)
                continue;
            // One stale touch drops the base to −1 whatever came before, so any other desk's touch
            // of the item up to the text excuses the blame.
            if (t.stale) {
                base = -1;
                break;
            }
            // m_touches is in run order, so the first open touch met is the earliest and stays the
            // base.
            if (base < 0)
                base = t.order;
        }
        bool other = false;
        for (const Touch &t : m_touches) {
            // Only other desks' touches of the same item recorded no later than the text count.
            if (t.desk == desk || t.named != item || t.order > order)
                continue;
            // Its step (or the time its change was seen in) under way at the base, or that desk at work since.
            int end = t.end;
            // An open touch ends at the first step its desk begins after it; with none it is still
            // under way. E.g. touch at 10, steps begun at 8, 14 and 20 give end 14.
            for (int begun : m_begins.value(t.desk)) {
                if (t.end < 0 && begun > t.order && (end < 0 || begun < end))
                    end = begun;
            }
            // E.g. base 12: a touch ended at 14 counts; one ended at 11 counts only if its desk
            // began a step between 12 and the text.
            other = other || end < 0 || end > base || activeBetween(t.desk, base, order);
        }
        // The text is flattened to one line and cut to 300 characters inside the message.
        if (!other)
            return QString("I7 desk %1 was told another desk changed %2, which no other desk changed since this "
                           "desk's base: %3")
                .arg(desk, item, QString(text).replace('\n', ' ').left(300));
    }
    return QString();
}

// Diffs the server against the previous snapshot and charges each changed item to every given
// desk, so blamed() treats those desks as possible authors of the change.
void ExploreOracle::serverMoved(const QStringList &desks)
{
    const QMap<QString, QString> now = serverItems();
    const int order = m_order++;
    // The union of both snapshots catches items that appeared, vanished or changed value.
    QStringList names = now.keys() + m_items.keys();
    names.removeDuplicates();
    for (const QString &name : names) {
        if (now.contains(name) == m_items.contains(name) && now.value(name) == m_items.value(name))
            continue;
        // Starts at the previous snapshot's order and ends now: the change happened somewhere in
        // that window.
        for (const QString &desk : desks)
            m_touches << Touch{desk, name, m_itemsOrder, false, order};
    }
    // Snapshot and its order move together, so the next diff's window starts here.
    m_items = now;
    m_itemsOrder = order;
}

// Builds one description per item name from the server's files; a name found under several kinds
// collects one line per kind, so a change to any of them alters its value.
QMap<QString, QString> ExploreOracle::serverItems() const
{
    QMap<QString, QString> items;
    // Lists of one kind line up by index; value(i) gives an empty string when a shorter list lacks
    // row i.
    const auto list = [this](const char *key) { return loginValue(m_server, key).split('|'); };
    const QStringList users = list("USERLIST");
    const QStringList rights = list("USERPERMISSION");
    const QStringList access = list("PLAYPERMISSION");
    const QStringList passwords = list("USERPASSWORD");
    for (int i = 0; i < users.size(); ++i)
        items[users.at(i)] += "user " + rights.value(i) + ' ' + access.value(i) + ' ' + passwords.value(i) + '\n';
    const QStringList categories = list("CATEGORYLIST");
    const QStringList elements = list("CATEGORYELEMENTS");
    for (int i = 0; i < categories.size(); ++i)
        items[categories.at(i)] += "category " + elements.value(i) + '\n';
    for (const QString &box : list("PLAYERLIST"))
        items[box] += "listed\n";
    for (const QString &box : QDir(m_server).entryList({"1????"}, QDir::Dirs)) {
        QFile file(m_server + "/" + box + "/PLAYER.orvex");
        if (file.open(QIODevice::ReadOnly))
            items[box] += "list " + QString::number(qHash(file.readAll())) + '\n';
    }
    const QString media = m_server + "/MEDIA.orvex";
    const QStringList paths = ClassParam().getParamCrypt(media, "FILEPATH", 0).split('|');
    const QStringList grants = ClassParam().getParamCrypt(media, "FILEPATHPERMISSION", 0).split('|');
    // Media are keyed by file name up to the first '-': 'VIDEO/v3-clip.mp4' gives 'v3'.
    for (int i = 0; i < paths.size(); ++i)
        items[paths.at(i).section('/', -1).section('-', 0, 0)] += "media " + paths.at(i) + ' ' + grants.value(i) + '\n';
    // Splitting an empty value yields one empty row, which would file lines under the empty name;
    // that entry is dropped.
    items.remove(QString());
    return items;
}

// One line per told text in recording order, so line i matches m_told[i]; questionsFrom relies on
// this.
QStringList ExploreOracle::dialogs() const
{
    QStringList lines;
    for (const Told &t : m_told)
        lines << QString("%1 (step %2): %3").arg(t.desk).arg(t.step).arg(QString(t.text).replace('\n', ' '));
    return lines;
}

// One line per recorded change, with whether its desk was told it stored.
QStringList ExploreOracle::changes() const
{
    QStringList lines;
    for (const Change &c : m_changes)
        lines << QString("%1 (step %2): %3 = %4, %5")
                     .arg(c.desk)
                     .arg(c.step)
                     .arg(c.item, c.value, c.stored ? "told stored" : "not told stored");
    return lines;
}

// from is an index into the told texts, not a run order.
QStringList ExploreOracle::questionsFrom(int from) const
{
    const QStringList lines = dialogs();
    QStringList asked;
    for (int i = from; i < m_told.size(); ++i) {
        if (m_told.at(i).question)
            asked << lines.at(i);
    }
    return asked;
}

// A question counts as a failure too, so a step that asked for a choice is not taken as stored.
bool ExploreOracle::toldFailure(const QString &desk, int step) const
{
    for (const Told &t : m_told) {
        if (t.desk == desk && t.step == step && (t.question || kFailure.match(t.text).hasMatch()))
            return true;
    }
    return false;
}

// Order of the first text of the desk's step saying a change is kept to be sent again, or −1;
// finish() asks for news of the item only after that order.
int ExploreOracle::toldKept(const QString &desk, int step) const
{
    for (const Told &t : m_told) {
        if (t.desk == desk && t.step == step && kKept.match(t.text).hasMatch())
            return t.order;
    }
    return -1;
}

// Plain substring search over the desk's texts recorded after the given order.
bool ExploreOracle::toldOf(const QString &desk, int after, const QString &needle) const
{
    for (const Told &t : m_told) {
        if (t.desk == desk && t.order > after && t.text.contains(needle))
            return true;
    }
    return false;
}

// Reads the server's present value of an item written 'kind:key'; an unknown kind gives an empty
// string, which finish() reports as 'nothing'.
QString ExploreOracle::serverValue(const QString &item) const
{
    // key keeps all after the first ':', so 'grant:v2:1' gives kind 'grant' and key 'v2:1'.
    const QString kind = item.section(':', 0, 0);
    const QString key = item.section(':', 1);
    if (kind == "user")
        return loginValue(m_server, "USERLIST").split('|').contains(key) ? "present" : "absent";
    if (kind == "right") {
        // Rights are read only for user accueil: key indexes a character of its permission row's
        // first ';' section, so 'right:3' returns the fourth character.
        const int row = loginValue(m_server, "USERLIST").split('|').indexOf("accueil");
        const QString rights = loginValue(m_server, "USERPERMISSION").split('|').value(row).section(';', 0, 0);
        // With row −1, value(-1) reads an empty row; testing row turns that case into 'no
        // accueil'.
        return row < 0 ? QString("no accueil") : rights.mid(key.toInt(), 1);
    }
    if (kind == "addbox")
        return loginValue(m_server, "PLAYERLIST").split('|').contains(key) ? "present" : "absent";
    const QStringList categories = loginValue(m_server, "CATEGORYLIST").split('|');
    // key indexes CATEGORYLIST; the answer is whether accueil's play permissions name that
    // category.
    if (kind == "usercat") {
        const int row = loginValue(m_server, "USERLIST").split('|').indexOf("accueil");
        const QStringList granted = loginValue(m_server, "PLAYPERMISSION").split('|').value(row).split(';');
        return row < 0 ? QString("no accueil") : granted.contains(categories.value(key.toInt())) ? "in" : "out";
    }
    if (kind == "grant") {
        const QString media = m_server + "/MEDIA.orvex";
        const QStringList paths = ClassParam().getParamCrypt(media, "FILEPATH", 0).split('|');
        const QStringList grants = ClassParam().getParamCrypt(media, "FILEPATHPERMISSION", 0).split('|');
        for (int i = 0; i < paths.size(); ++i) {
            // The video's first path decides; its grants are searched for the category at key's
            // second part, and no matching path gives 'absent'.
            if (paths.at(i).startsWith("VIDEO/" + key.section(':', 0, 0) + '-'))
                return grants.value(i).split(';').contains(categories.value(key.section(':', 1).toInt())) ? "in"
                                                                                                         : "out";
        }
        return "absent";
    }
    // Only the first category's element list is read.
    if (kind == "catbox")
        return loginValue(m_server, "CATEGORYELEMENTS").split('|').value(0).split(';').contains(key) ? "in" : "out";
    // The third category's name, empty when fewer than three exist.
    if (kind == "catname")
        return loginValue(m_server, "CATEGORYLIST").split('|').value(2);
    if (kind == "media") {
        const QStringList paths = ClassParam().getParamCrypt(m_server + "/MEDIA.orvex", "FILEPATH", 0).split('|');
        for (const QString &path : paths) {
            if (path.startsWith("VIDEO/" + key + '-'))
                return "present";
        }
        return "absent";
    }
    // The MARK parameter of the box's own PLAYER.orvex.
    if (kind == "box")
        return ClassParam().getParamCrypt(m_server + "/" + key + "/PLAYER.orvex", "MARK", 0);
    return QString();
}

// Records a change with whether its desk was told it stored and, when checkNow, checks it against
// the server at once.
void ExploreOracle::changed(Change change, const QString &op, bool checkNow)
{
    // Told stored: a deployment or a box added by its success, a new user by its password,
    // any other change by a step that told nothing of a failure or a choice. A put-back
    // started by the step's load tells its end in a deployment's words, before the step's
    // own deployment began.
    bool stored = !toldFailure(change.desk, change.step);
    const bool deployed = ExplorePlan::deploys(op);
    if (deployed || op == "addbox") {
        // Failure words don't matter for these: only a success text makes the change stored.
        stored = false;
        const QString &success = deployed ? kDeployed : kAdded;
        // With no order noted for the desk, −1 lets every text of the step count.
        const int from = deployed ? m_deploying.value(change.desk, -1) : -1;
        for (const Told &t : m_told) {
            if (t.desk == change.desk && t.step == change.step && t.order > from && t.text.startsWith(success))
                stored = true;
        }
    } else if (op == "add") {
        // mid(5) drops 'user:', so 'user:u4' also needs a shown password for u4.
        stored = stored && toldOf(change.desk, -1, "Mot de passe de l'utilisateur " + change.item.mid(5) + ":");
    }
    change.stored = stored;
    // The order is taken after the texts it relied on, so finish() searches only for news told
    // later.
    change.order = m_order++;
    m_changes << change;
    if (!checkNow)
        return;
    if (stored && serverValue(change.item) != change.value)
        m_violations << QString("I1 step %1: desk %2 was told %3 = %4 stored, the server holds %5")
                            .arg(change.step)
                            .arg(change.desk, change.item, change.value, serverValue(change.item));
    // Passwords shown in this step must log in now, not only at the end.
    checkPasswords(change.desk, change.step, "when shown");
    if (stored && deployed) {
        // For a stored deployment, change.named is the box whose list must name only media present
        // on the server.
        for (const QString &absent : absentMedia(change.named))
            m_violations << QString("I8 step %1: desk %2 was told box %3's list stored, it names %4, absent from "
                                    "the server")
                                .arg(change.step)
                                .arg(change.desk, change.named, absent);
    }
}

// Lists slide names in a box's PLAYER.orvex whose files are not under the server folder; empty
// names and 'NULL' are skipped.
QStringList ExploreOracle::absentMedia(const QString &box) const
{
    QStringList absent;
    ClassParam list;
    for (const char *key : {"SLIDENAMEIMAGE", "SLIDENAMEVIDEO", "SLIDENAMETXT"}) {
        for (const QString &name : list.getParamCrypt(m_server + "/" + box + "/PLAYER.orvex", key, 0).split('|')) {
            // A text poster's own picture in DATA/ goes to the box's folder.
            const QString path = name.startsWith("DATA/") ? box + "/" + name.mid(5) : name;
            if (!name.isEmpty() && name != "NULL" && !QFileInfo::exists(m_server + "/" + path))
                absent << name;
        }
    }
    return absent;
}

// finish() still holds this change to I9 when its step told that it was kept.
void ExploreOracle::untold(Change change)
{
    change.stored = false;
    change.order = m_order++;
    m_changes << change;
}

// With a desk, only that desk's texts of that step are checked; with an empty desk, every text,
// skipping users no longer listed.
void ExploreOracle::checkPasswords(const QString &desk, int step, const QString &why)
{
    const QStringList users = loginValue(m_server, "USERLIST").split('|');
    const QStringList passwords = loginValue(m_server, "USERPASSWORD").split('|');
    for (const Told &t : m_told) {
        if ((!desk.isEmpty() && (t.desk != desk || t.step != step)))
            continue;
        const QRegularExpressionMatch shown = kPassword.match(t.text);
        if (!shown.hasMatch())
            continue;
        // −1 when the user is not in USERLIST; during a step that alone is a violation.
        const int row = users.indexOf(shown.captured(1));
        // At the end, a user removed on purpose since no longer logs in.
        if (desk.isEmpty() && row < 0)
            continue;
        if (row < 0 || passwords.value(row) != shown.captured(2))
            m_violations << QString("I6 %1: desk %2 was shown the password of %3, which does not log in")
                                .arg(why, t.desk, shown.captured(1));
    }
}

// Runs the end-of-run checks on the server's final state; call it after the last event.
void ExploreOracle::finish()
{
    // I2/I3: by item, the last change told stored.
    QMap<QString, Change> last;
    for (const Change &c : m_changes) {
        // Comparing orders keeps the latest stored change of each item.
        if (c.stored && (!last.contains(c.item) || last.value(c.item).order < c.order))
            last.insert(c.item, c);
    }
    // A later change of the item that landed though its desk was not told
    // so is that desk's decision all the same.
    const auto landedLater = [this](const Change &c, const QString &now) {
        // A video removed since takes its grants with it.
        const QString removal = c.item.startsWith("grant:") ? "media:" + c.item.section(':', 1, 1) : QString();
        // For 'grant:v2:1', removal is 'media:v2': a later removal of the video explains its grant
        // being absent.
        for (const Change &later : m_changes) {
            if (later.order > c.order && ((later.item == c.item && later.value == now)
                                          || (now == "absent" && later.item == removal && later.value == now)))
                return true;
        }
        return false;
    };
    // Each item is judged once, by its last stored change.
    for (const Change &c : last) {
        const QString now = serverValue(c.item);
        // Excused when the server holds the value, the desk was later told of the item by name, or
        // a later change, stored or not, set what the server holds.
        if (now == c.value || toldOf(c.desk, c.order, c.named) || landedLater(c, now))
            continue;
        // Values going absent or out, and any right, count as undone (I3); other mismatches count
        // as I2.
        const bool undone = c.value == "absent" || c.value == "out" || c.item.startsWith("right:");
        m_violations << QString("%1 %2 = %3 told stored to desk %4 at step %5, the server holds %6, "
                                "desk %4 never told of %7")
                            .arg(undone ? "I3" : "I2", c.item, c.value, c.desk)
                            .arg(c.step)
                            .arg(now.isEmpty() ? QString("nothing") : now, c.named);
    }
    // I9: a change told kept, by the end sent, named to its desk, or given way to a later change of the item.
    for (const Change &c : m_changes) {
        // Only unstored changes of a step that said they were kept are held to I9.
        const int kept = toldKept(c.desk, c.step);
        if (c.stored || kept < 0)
            continue;
        const QString now = serverValue(c.item);
        bool later = false;
        // A later change of the item that was stored, or that matches what the server holds, takes
        // over from the kept one.
        for (const Change &next : m_changes)
            later = later || (next.order > c.order && next.item == c.item && (next.stored || next.value == now));
        if (now == c.value || later || toldOf(c.desk, kept, c.named))
            continue;
        m_violations << QString("I9 %1 = %2 told kept to desk %3 at step %4, the server holds %5, desk %3 never "
                                "told of %6 since")
                            .arg(c.item, c.value, c.desk)
                            .arg(c.step)
                            .arg(now.isEmpty() ? QString("nothing") : now, c.named);
    }
    // I5: whole files, every index entry present.
    ClassParam login;
    // The whole-file read with key ALL must succeed and USERLIST must be non-empty, so a server
    // with no users fails too.
    if (!login.getParamCrypt(m_server + "/LoginCrypt.orvex", QStringList{"ALL"}, 0)
        || loginValue(m_server, "USERLIST").isEmpty())
        m_violations << "I5 the server's LoginCrypt.orvex does not read whole";
    for (const QString &broken : halfWritten(m_server))
        m_violations << "I5 the server's " + broken;
    // Checked only when the media index exists; empty rows are skipped.
    if (QFileInfo::exists(m_server + "/MEDIA.orvex")) {
        for (const QString &path : ClassParam().getParamCrypt(m_server + "/MEDIA.orvex", "FILEPATH", 0).split('|')) {
            if (!path.isEmpty() && !QFileInfo::exists(m_server + "/" + path))
                m_violations << "I5 the media index names " + path + ", absent from the server";
        }
    }
    // An empty desk checks every shown password against the final users.
    checkPasswords(QString(), -1, "at the end");
}

// Folds away desks, steps, labels and item names so violations differing only in them compare
// equal. E.g. 'I1 step 4: desk B was told box:10021 = x stored' becomes 'I1 step _ desk _ was told
// box:_ = x stored', the ':' after 4 swallowed by \S+.
QString ExploreOracle::shapeOf(QString violation)
{
    violation.replace(QRegularExpression("\\b(desk|step) \\S+"), "\\1 _");
    // A letter A to D followed by digits, with or without '-', becomes '_'.
    violation.replace(QRegularExpression("\\b[A-D]-?\\d+\\b"), "_");
    // Item keys are folded before bare names, so 'box:10021' keeps its kind.
    violation.replace(QRegularExpression("\\b(right|usercat|catbox|box|grant|addbox):\\S+"), "\\1:_");
    // The items the plans draw: box serials, users u<n>, videos v<n>, categories Salle<n>.
    violation.replace(QRegularExpression("\\b(1\\d{4}|[uv]\\d+|Salle\\d+)\\b"), "#");
    return violation;
}

// Lists every .orvex file below folder, hidden ones included, that FetchedFileCheck reports a
// problem for, as its relative path and reason.
QStringList ExploreOracle::halfWritten(const QString &folder)
{
    // A parameter file reads whole; a side file of a download or an upload
    // under way is not one of them.
    QStringList broken;
    QDirIterator it(folder, QStringList{"*.orvex"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName().startsWith(".~"))
            continue;
        const QString why = FetchedFileCheck::problem(path);
        if (!why.isEmpty())
            broken << QDir(folder).relativeFilePath(path) + " is half-written: " + why;
    }
    return broken;
}

void ExploreOracle::deskFolder(const QString &desk, const QString &work)
{
    // Each problem in a desk's work folder becomes an I5 violation naming the desk.
    for (const QString &broken : halfWritten(work))
        m_violations << QString("I5 desk %1's work folder: %2").arg(desk, broken);
}

// Call with restarted false during the run and true once every desk has restarted.
void ExploreOracle::boxLoaded(const QString &desk, const QString &box, bool restarted, bool loaded,
                              const QString &why)
{
    // Desk and box joined by a space key m_refusedBefore.
    const QString key = desk + ' ' + box;
    if (!restarted) {
        // A later successful load forgets an earlier refusal, so only a refusal still standing at
        // the restarts is reported.
        if (loaded)
            m_refusedBefore.remove(key);
        else
            m_refusedBefore.insert(key, why);
        return;
    }
    // After the restarts a refusal is reported outright; a load that succeeds only now reports the
    // reason kept from before.
    if (!loaded)
        m_violations << QString("I5 box %1 refused at desk %2, even after every desk restarted: %3")
                            .arg(box, desk, why);
    else if (m_refusedBefore.contains(key))
        m_violations << QString("I5 box %1 refused at desk %2 until a restart: %3")
                            .arg(box, desk, m_refusedBefore.value(key));
}

// Names and summaries of the invariants, for reports.
QStringList ExploreOracle::checked() const
{
    return {"I1 told stored, then held", "I2/I3 last stored change of each item holds or its desk told",
            "I4 a further login changes no byte and asks nothing",
            "I5 files of the server and the work folders whole, index entries present, every start reaches the "
            "panel, every box loads after the restarts", "I6 passwords shown log in",
            "I7 another desk blamed only for what another desk changed since this desk's base",
            "I8 a box's list told stored names only media present on the server",
            "I9 a change told kept to be sent again is on the server at the end, or its desk told of it by name"};
}
