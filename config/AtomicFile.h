#pragma once

#include <string>

namespace nuvaro {

// Replaces FileName with Bytes so that the file on disk is always either its old or its new
// complete content: the bytes go to an anonymous file in the same directory, are flushed to disk,
// and the file is linked in and renamed over the target, so a killed save leaves no copy behind.
// Copies that earlier killed saves left under the temporary names ".<name>.XXXXXX" (where the
// file system has no anonymous files) are removed. The file is left with mode 0600 whatever mode
// it had (it holds passwords). A symbolic link at FileName is replaced by the file and what it
// pointed to is left as it was: the passwords never go to a place someone else chose.
// Raises EFCreateError "Cannot create file "<full path>". <reason>" when the target cannot be
// written, and EWriteError "Stream write error" on a short write; the old file then stays intact.
void ReplaceFileAtomically(const std::string& FileName, const std::string& Bytes);

}  // namespace nuvaro
