#pragma once

#include <QStringList>

#include <memory>

class QDirIterator;

// Removes the stale side files (SideFiles) under some folders and their
// subfolders, a slice of entries at a time: an account tree of thousands of
// boxes is walked over many turns of the caller's loop instead of in one
// go. Links are not followed: only what lies under the folders goes.
class SideFileSweep
{
public:
    // Entries (files and folders) walked at most by one slice.
    static constexpr int EntriesPerSlice = 1000;

    // Nothing to walk: done at once.
    SideFileSweep();
    // A folder that lies inside an earlier one is walked with it, not twice;
    // an empty or missing folder is left out.
    explicit SideFileSweep(const QStringList &folders, int entriesPerSlice = EntriesPerSlice);
    SideFileSweep(SideFileSweep &&other) noexcept;
    SideFileSweep &operator=(SideFileSweep &&other) noexcept;
    ~SideFileSweep();

    // Walks the next slice; true once every folder was walked.
    bool walk();
    bool done() const;
    // Side files removed so far.
    int removed() const { return m_removed; }
    // Slices and entries walked so far.
    int slices() const { return m_slices; }
    int entries() const { return m_entries; }

private:
    QStringList m_folders;
    std::unique_ptr<QDirIterator> m_walk;
    int m_perSlice = EntriesPerSlice;
    int m_removed = 0;
    int m_slices = 0;
    int m_entries = 0;
};
