// What a whole-file write (FileWriter.h) stopped midway by a kill or a power cut leaves behind: the
// "<file>.tmp" beside its file, which no later write of that file removes unless it is made again.
#pragma once

// Deletes in folder every file named "<prefix>...<ending>.tmp", the temporary of a whole-file write of a file
// whose name begins with prefix and ends with ending (letter case as given), except one whose write this
// process has queued or is making. Folders and other names are left alone. Another process could be writing
// such a temporary: call it only while this process alone may write the folder's files (the game holds its
// single-instance lock). Answers how many were deleted.
int PlatformRemoveStaleWriteTemporaries(const char* folder, const char* prefix, const char* ending);
