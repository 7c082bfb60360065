/*
 * Builds user-facing errors by filling numbered placeholders in one pass, so a "%1" inside an
 * argument stays as it is.
 */
#include "config/Errors.h"

namespace nuvaro {

// The base is initialised first, so what() is filled before Args is moved into Message.
ETextError::ETextError(const char* Source, std::vector<std::string> Args)
    : std::runtime_error(FillText(Source, Args)), Message{Source, std::move(Args)} {}

std::string FillText(std::string_view Source, const std::vector<std::string>& Args) {
    std::string Text;
    Text.reserve(Source.size());
    for (size_t I = 0; I < Source.size(); ++I) {
        const char Next = I + 1 < Source.size() ? Source[I + 1] : '\0';
        const size_t Index = static_cast<size_t>(Next - '1');
        if (Source[I] == '%' && Next >= '1' && Next <= '9' && Index < Args.size()) {
            Text += Args[Index];
            ++I;
        } else {
            Text += Source[I];
        }
    }
    return Text;
}

}  // namespace nuvaro
