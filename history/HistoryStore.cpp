/*
 * Loads and saves the history's file. LoadHistory and ReadHistory both go through ParseOwnFile,
 * which reports a refused or malformed file as an EConvertError that names it. ReadHistory passes
 * that error on, while LoadHistory renames the file and answers with an empty history and a
 * message. MaySave in that answer tells the caller whether it may later save under the same name.
 */
#include "history/HistoryStore.h"

#include <filesystem>
#include <system_error>

#include "config/AtomicFile.h"
#include "config/Errors.h"
#include "config/OwnFile.h"
#include "history/HistoryFormat.h"

namespace nuvaro {

namespace {

// The history in the file, or the reason it does not give one.
THistory ParseOwnFile(const TOwnFile& File, const std::string& FileName) {
    switch (File.State) {
        // A missing file is no error, so LoadHistory neither renames anything nor reports a
        // problem for it.
        case TOwnFile::EState::Missing:
            return {};
        case TOwnFile::EState::Refused:
            throw EConvertError(NUVARO_TEXT("Errors", "\"%1\" is not read: %2"),
                                {FileName, File.Reason});
        case TOwnFile::EState::Read:
            break;
    }
    try {
        // The parser's message knows only the line number; the catch below wraps it with the
        // file's name.
        return ParseHistory(File.Text);
    } catch (const EConvertError& Error) {
        throw EConvertError(NUVARO_TEXT("Errors", "\"%1\" does not read: %2"),
                            {FileName, Error.what()});
    }
}

}  // namespace

TLoadedHistory LoadHistory(const std::string& FileName) {
    try {
        // Only an EConvertError leads to the renaming below; any other exception passes to the
        // caller and leaves the file in place.
        return {ReadHistory(FileName), {}, true};
    } catch (const EConvertError& Error) {
        // Renaming moves a symbolic link itself, never what it points to.
        const std::string Aside = AsideName(FileName);
        std::error_code RenameError;
        // With an error_code a failed rename does not throw, so it can be answered with MaySave
        // false.
        std::filesystem::rename(FileName, Aside, RenameError);
        if (RenameError)
            return {{},
                    TText{NUVARO_TEXT("Messages",
                                      "%1. It could not be set aside (%2): the history is not "
                                      "saved until it is moved."),
                          {Error.what(), RenameError.message()}},
                    false};
        return {
            {},
            TText{NUVARO_TEXT("Messages", "%1. It was set aside as \"%2\"; a new history begins."),
                  {Error.what(), Aside}},
            true};
    }
}

THistory ReadHistory(const std::string& FileName) {
    return ParseOwnFile(ReadOwnFile(FileName, kMaxHistoryTextBytes), FileName);
}

void SaveHistory(const std::string& FileName, const THistory& History) {
    ReplaceFileAtomically(FileName, FormatHistory(History));
}

}  // namespace nuvaro
