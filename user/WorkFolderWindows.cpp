#include <windows.h>

#include <shlobj.h>

#include <stdexcept>

#include "config/SystemErrorWindows.h"
#include "user/WorkFolder.h"

namespace nuvaro {

namespace {

bool IsAbsolute(const std::string& Path) {
    return (Path.size() >= 3 && Path[1] == ':' && (Path[2] == '\\' || Path[2] == '/')) ||
           Path.starts_with("\\\\");
}

std::string LocalAppData(const TEnvFn& GetEnv) {
    const char* Set = GetEnv("LOCALAPPDATA");
    if (Set != nullptr && IsAbsolute(Set)) return Set;
    char Folder[MAX_PATH] = {};
    if (SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, Folder) == S_OK)
        return Folder;
    throw std::runtime_error("no per-user application data folder: LOCALAPPDATA is not set");
}

std::string WithSeparator(std::string Folder) {
    if (Folder.back() != '\\' && Folder.back() != '/') Folder += '\\';
    return Folder;
}

}  // namespace

std::string ProgramSettingsFile(const TEnvFn& GetEnv) {
    const char* Roaming = GetEnv("APPDATA");
    if (Roaming != nullptr && IsAbsolute(Roaming))
        return WithSeparator(Roaming) + "Nuvaro\\nuvaro-shell.ini";
    char Folder[MAX_PATH] = {};
    if (SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, Folder) != S_OK)
        throw std::runtime_error("no per-user settings folder: APPDATA is not set");
    return WithSeparator(Folder) + "Nuvaro\\nuvaro-shell.ini";
}

std::string PerUserFolder(const TEnvFn& GetEnv) {
    return WithSeparator(LocalAppData(GetEnv)) + "Nuvaro";
}

// The folders inherit the access of the user's profile they are made in: the user's own.
void MakePrivateFolder(const std::string& Path) {
    const std::string Full = FullPathName(Path);
    // Each folder from the one below the drive's root down to Path itself.
    for (size_t At = 3;; ++At) {
        At = Full.find_first_of("\\/", At);
        const std::string Sofar = Full.substr(0, At);
        const DWORD Error = CreateDirectoryA(Sofar.c_str(), nullptr) ? 0 : GetLastError();
        if (Error != 0 && Error != ERROR_ALREADY_EXISTS)
            throw std::runtime_error("cannot create " + Sofar + ": " + SystemErrorText(Error));
        if (At == std::string::npos) break;
    }
    const DWORD Attributes = GetFileAttributesA(Full.c_str());
    if (Attributes == INVALID_FILE_ATTRIBUTES || (Attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        throw std::runtime_error(Path + " is not a folder");
}

// The per-user folder inherits the access of the user's profile. A portable folder, the one the
// program was started in, keeps the access its owner gave it: Windows has no mode bits to take
// away, and changing its access list is not the program's call.
void PrepareWorkFolder(const std::string& Path) {
    MakePrivateFolder(Path);
}

}  // namespace nuvaro
