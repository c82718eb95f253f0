/*
 * Simulates boxes that live as subfolders of account folders under a root directory. A box is any
 * subfolder of an account folder that holds BOX.orvex. report() writes a status file for each box
 * once. scan() is meant to be called repeatedly: each pass rewrites a box's status when its
 * PLAYER.orvex has changed, and answers a COMMAND.orvex once it has been present for the
 * configured delay. m_seen keeps when each pending command was first seen and m_lists keeps the
 * last time and size of each list, so both rely on the same instance scanning again; every outcome
 * goes through record().
 */
#include "BoxSimulator.h"

#include "ClassParam.h"
#include "FileReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

const char *const kCommand = "COMMAND.orvex";

// A box writes its status report with the running poster list's
// fingerprint where the file's own would stand (the console reads it with
// the check off). Put in place in one rename: never served half written.
bool writeStatusFile(const QString &path, const QString &state, const QString &print, const QString &connect)
{
    // The fields are joined with CRLF and the whole text is ciphered before FileReplace writes it.
    const QString plain = QStringLiteral("STATE=\"%1\"\r\nCONNECT=\"%2\"\r\nEMPREINTE=\"%3\"").arg(state, connect, print);
    ClassParam cipher;
    return FileReplace::write(path, cipher.CryptRC4(plain).toLatin1(), nullptr);
}

} // namespace

BoxSimulator::BoxSimulator(const Options &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
{
}

QStringList BoxSimulator::accountFolders() const
{
    // An account given in the options limits every pass to that one folder, whether or not its
    // name matches zo_*.
    if (!m_options.account.isEmpty())
        return {m_options.account};
    // Otherwise every directory of the root matching zo_* is an account; the list is read anew on
    // each call, so an account created between passes is picked up.
    return QDir(m_options.root).entryList({QStringLiteral("zo_*")}, QDir::Dirs | QDir::NoDotAndDotDot);
}

int BoxSimulator::report()
{
    const QDir root(m_options.root);
    int reported = 0;
    for (const QString &account : accountFolders()) {
        const QDir dir(root.filePath(account));
        for (const QString &box : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            // Playlist and media folders have no factory record: no box there.
            const QString folder = dir.filePath(box) + QLatin1Char('/');
            if (!QFileInfo::exists(folder + QLatin1String("BOX.orvex")))
                continue;
            // A box counts as reported even when writeStatus could not write its file; that
            // failure only appears through record().
            writeStatus(folder);
            ++reported;
        }
    }
    return reported;
}

int BoxSimulator::scan()
{
    const QDir root(m_options.root);
    int answered = 0;
    // One timestamp serves the whole pass, so every command first seen in it gets the same start
    // time.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QString &account : accountFolders()) {
        const QDir dir(root.filePath(account));
        for (const QString &box : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString folder = dir.filePath(box) + QLatin1Char('/');
            // Runs for every subfolder before the command check, so a list change is reported even
            // when no command is waiting.
            takeNewList(folder);
            if (!QFileInfo::exists(folder + QLatin1String(kCommand))) {
                // A command that disappears before being answered starts its delay afresh if it
                // comes back.
                m_seen.remove(folder);
                continue;
            }
            if (!m_seen.contains(folder))
                m_seen.insert(folder, now);
            // Example: with delayMs 2000, a command first seen at t=0 is skipped at t=1500 and
            // answered on the first pass at or after t=2000; with delayMs 0 it is answered in the
            // pass that finds it.
            if (m_seen.value(folder).msecsTo(now) < m_options.delayMs)
                continue;
            m_seen.remove(folder);
            answer(folder, account + QLatin1Char('/') + box);
            ++answered;
        }
    }
    return answered;
}

void BoxSimulator::takeNewList(const QString &boxFolder)
{
    if (!QFileInfo::exists(boxFolder + QLatin1String("BOX.orvex")))
        return;
    const QFileInfo list(boxFolder + QLatin1String("PLAYER.orvex"));
    // A missing list is stamped as an invalid time with size -1, so its removal counts as a change
    // but writes no status.
    const QPair<QDateTime, qint64> stamp(list.exists() ? list.lastModified() : QDateTime(),
                                         list.exists() ? list.size() : -1);
    const auto known = m_lists.constFind(boxFolder);
    // A folder seen for the first time only gets its stamp stored, so no status is written for it.
    const bool changed = known != m_lists.constEnd() && known.value() != stamp;
    m_lists.insert(boxFolder, stamp);
    // The list the box found when it started is the one it already runs.
    if (changed && list.exists())
        writeStatus(boxFolder);
}

void BoxSimulator::answer(const QString &boxFolder, const QString &label)
{
    const QString commandFile = boxFolder + QLatin1String(kCommand);
    ClassParam reader;
    // The word comes from the COMMANDHTTP key of the ciphered command file, and the file is
    // removed whatever was read.
    const QString word = reader.getParamCrypt(commandFile, QStringLiteral("COMMANDHTTP"), 0);
    // The box takes the file: the same command is never run twice.
    QFile::remove(commandFile);
    record(label + QLatin1Char(' ') + word);
    // Only UPLOADEVENTS also refreshes the status; any other word, an empty one included, only
    // adds an event line.
    if (word == QLatin1String("UPLOADEVENTS")) {
        appendEvent(boxFolder, QStringLiteral("Envoi des événements demandé"));
        writeStatus(boxFolder);
    } else if (word == QLatin1String("REBOOT")) {
        appendEvent(boxFolder, QStringLiteral("Redémarrage demandé"));
    } else {
        appendEvent(boxFolder, QStringLiteral("Commande reçue: ") + word);
    }
}

void BoxSimulator::writeStatus(const QString &boxFolder)
{
    ClassParam reader;
    const QString running = reader.getParamCrypt(boxFolder + QLatin1String("PLAYER.orvex"),
                                                 QStringLiteral("EMPREINTE"), 0);
    // A running value equal to "PB_OPEN" is reported as "NULL"; any other value, an empty one
    // included, is passed through.
    const QString print = running == QLatin1String("PB_OPEN") ? QStringLiteral("NULL") : running;
    const QString connect = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!writeStatusFile(boxFolder + QLatin1String("STATUS.orvex"), m_options.state, print, connect))
        record(QStringLiteral("error: STATUS.orvex of ") + boxFolder + QStringLiteral(" not written"));
}

void BoxSimulator::appendEvent(const QString &boxFolder, const QString &text)
{
    QFile file(boxFolder + QLatin1String("EVENTS.orvex"));
    if (!file.open(QIODevice::Append)) {
        record(QStringLiteral("error: EVENTS.orvex of ") + boxFolder + QStringLiteral(" not written"));
        return;
    }
    const QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) +
                         QStringLiteral(" | ") + text + QLatin1Char('\n');
    file.write(line.toUtf8());
}

void BoxSimulator::record(const QString &line)
{
    // Each line goes to stdout and is flushed at once, so a process reading the output sees it
    // without waiting for the buffer to fill.
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
    // With no record path, stdout is the only output; otherwise the same bytes are appended to
    // that file, which is opened anew for each line, and a failed open is silent.
    if (m_options.record.isEmpty())
        return;
    QFile file(m_options.record);
    if (file.open(QIODevice::Append))
        file.write(bytes);
}
