#pragma once

#include "MachineNote.h"
#include "MachineResult.h"
#include "SlicedChecksum.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

class HttpFileApi;

// The one-file download every machine uses, one request at a time: a step
// per call, unless the local copy already has the expected MD5. A request
// belongs to the object that asked for it: while it is in flight another
// requester's calls wait their turn (false), and an error of the request is
// told with its requester, so only the machine whose request failed hears it.
// A download limit a requester sets on the shared API just before its call
// (HttpFileApi::setDownloadLimit) is that requester's: it is kept with it
// and goes to its own request, never to another requester's that starts first.
class FileDownload : public QObject
{
    Q_OBJECT
public:
    explicit FileDownload(HttpFileApi *api, QObject *parent = nullptr);

    void setWorkFolder(const QString &folder) { m_work = folder; }
    // The words of the transfer's status line for a file's download
    // (MachineNote::Downloading); without them, the file's name.
    void setStatusWords(std::function<QString(const MachineNote &)> words) { m_statusWords = std::move(words); }

    // One step per call; true once the file is in place (or its download
    // ended, failed or not). Local file errors emit signalError and start over.
    // With an expected MD5 the copy in place is replaced only by a download
    // that has it; another is dropped and the copy in place kept.
    bool fetch(const QObject *requester, const QString &localFolder, const QString &name, const QString &serverFolder,
               const QString &checksum);
    // The same, as the function a machine calls once per tick.
    std::function<bool(QString, QString, QString, QString)> downloaderFor(const QObject *requester);
    // The request in flight, whoever asked for it, is dropped, and every
    // limit kept for a request.
    void reset();
    // The request of `requester`, if it is the one in flight, is dropped: a
    // machine that ended leaves no request the others would wait for. Its
    // kept limit goes too.
    void release(const QObject *requester);
    const QObject *requester() const { return m_owner; }
    int step() const { return m_step; }

    // The size the index gives the next medium; its download may receive no
    // more and has its deadline. Without one (0), or past the account's
    // whole media quota, no more than that quota: no medium of the account
    // can be larger. Holds for that one file.
    void setExpectedSize(qint64 bytes)
    {
        m_expectedSize = bytes > 0 && (m_quotaBytes == 0 || bytes < m_quotaBytes) ? bytes : m_quotaBytes;
    }
    // The account's media quota, in bytes (0: none known).
    void setQuotaBytes(qint64 bytes) { m_quotaBytes = qMax<qint64>(bytes, 0); }
    // The last file was already current: no transfer happened.
    bool lastWasCurrent() const { return m_current; }
    // A medium whose download did not match its index entry (size or
    // checksum) at two logins is named once (MachineNote::MediaRefused) and
    // kept in TEMP/REFUSED-MEDIA.txt with that entry: it is not fetched
    // again while the index gives the same one.
    QString refusedPath() const { return m_work + QLatin1String("TEMP/REFUSED-MEDIA.txt"); }

signals:
    // A local file error (DownloadNotRemoved, DownloadNotSaved) of the
    // request `requester` made; `told` when a box naming the file and the
    // reason was shown already.
    void signalError(const QObject *requester, MachineResult::Reason reason, bool told);
    // What the download tells on its way, for the panel to word.
    void signalNote(MachineNote note);

private:
    bool stepOn(const QString &DossierLocal, const QString &FichierAtelecharge, const QString &DossierFTP,
                const QString &FichierCHK);
    // Where a download with an expected MD5 lands until it is verified.
    static QString partialPath(const QString &path);
    // "folder/name|checksum" of the entry asked for: how many times it was
    // refused (0, 1 or 2), and one refusal more remembered.
    int refusals(const QString &entry) const;
    void refuse(const QString &entry, const QString &name);

    HttpFileApi *m_api;
    QString m_work;
    const QObject *m_owner = nullptr;
    int m_step = 0;
    bool m_current = false;
    SlicedChecksum m_hasher;
    SlicedChecksum m_verifier;
    qint64 m_expectedSize = 0;
    qint64 m_quotaBytes = 0;
    // Each requester's limit for its next request: bytes, deadline in ms.
    QHash<const QObject *, QPair<qint64, int>> m_limits;
    std::function<QString(const MachineNote &)> m_statusWords;
};
