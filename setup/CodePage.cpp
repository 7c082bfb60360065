/*
 * Encodes text through EncodeCodePage, dropping its report of substituted characters.
 */
#include "setup/CodePage.h"

namespace nuvaro {

std::string ToCodePage(const QString& Text) {
    std::string Bytes;
    EncodeCodePage(Text, Bytes);
    return Bytes;
}

}  // namespace nuvaro
