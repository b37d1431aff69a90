#pragma once

#include "core/Result.h"

#include <QString>
#include <QStringList>

struct SceneChannel;

// Writes the whole playlist (presets, sound lists, overview layout, script text, GPI/O lines)
// to Path in the current file version. Without Overwrite an existing file is replaced only
// after the operator agrees. The file is replaced in one step once everything is written, so
// an error or a refusal leaves the previous file as it was. Fails as cancelled when the operator
// declined, else with the error it reported. UI thread only; it lets events run while it shows
// its progress.
Result<> Save_Playlist_To_Disk(const QString &Path, bool Overwrite);

// The 76 lines one channel of a preset takes in the file.
void appendChannelLines(QStringList &lines, const SceneChannel &channel);
