#pragma once

#include "MachineNote.h"
#include "MachineResult.h"

#include <QObject>
#include <QString>
#include <QStringList>

class ClassParam;
class FileDownload;
class HttpFileApi;

// What the login uses to bring the local media in line with the server:
// the shared one-file download (FileDownload), the index
// entries a user may see, the removal of local media the user may no longer
// see, and the server's media folders.
class MediaAlignment : public QObject
{
    Q_OBJECT
public:
    MediaAlignment(HttpFileApi *api, ClassParam *loginFile, ClassParam *mediaIndex, QObject *parent = nullptr);

    void setWorkFolder(const QString &folder);

    // The download every machine uses (FileDownload), each with requests of
    // its own; slotTelechargerFichier makes this object's, whose errors come
    // back as signalError (the other machines' reach them alone).
    FileDownload *download() const { return m_download; }
    bool slotTelechargerFichier(const QString &DossierLocal, const QString &FichierAtelecharge,
                                const QString &DossierFTP, const QString &FichierCHK);
    void setExpectedSize(qint64 bytes);
    void setQuotaBytes(qint64 bytes);
    bool lastWasCurrent() const;
    QString refusedPath() const;
    QStringList UserToList(const QString &user, const QString &key);
    void RemoveLocalFile(const QString &folder, const QStringList &keep);
    bool checkCreateFolderFtp();
    void reset();
    int downloadStep() const;

    // "IMAGE/", "VIDEO/" or "TEXT/" followed by a plain name.
    static bool isMediaPath(const QString &entry);
    // A media row's permission: one of its ';' items equals one of the
    // rights, or the row is "ADMINISTRATEUR".
    static bool rowVisible(const QString &row, const QStringList &rights);

signals:
    // A local file error of this object's download (DownloadNotRemoved,
    // DownloadNotSaved); `told` when a box naming the file and the reason
    // was shown already.
    void signalError(MachineResult::Reason reason, bool told);
    // What the alignment or any download tells on its way, for the panel to word.
    void signalNote(MachineNote note);
    void SignalFirstFileSize();

private:
    HttpFileApi *m_api;
    FileDownload *m_download;
    ClassParam *m_login;
    ClassParam *m_media;
    QString m_work;
    int m_folderStep = 0;
    QStringList m_pending;
};
