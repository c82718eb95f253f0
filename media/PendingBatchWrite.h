#pragma once

#include "MediaLibrary.h"

#include <QObject>

// A media library's open batch (an import's files, changes that waited for
// a worker's write of the index) left by a page that goes while a
// deployment's worker holds the work folder's index turn: kept here and
// written on what the worker left as soon as the turn is released, then
// gone. No page is left to show a failure: it goes to the log.
class PendingBatchWrite : public QObject
{
    Q_OBJECT
public:
    // Writes the open batch now when the turn is free; else keeps it until
    // the release. Nothing when no batch is open.
    static void finish(MediaLibrary &library);

private:
    explicit PendingBatchWrite(const MediaLibrary &library);
    static void write(MediaLibrary *library);
    void turnReleased();

    MediaLibrary m_library;
};
