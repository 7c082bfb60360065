/*
 * Turns raw bytes, program texts and exceptions into text fit to show. Messages are looked up in
 * the translations or go to MessageText, which picks the encoding; page captions skip both and are
 * read as Windows-1251 at once. Control characters are removed after decoding, because the test
 * needs characters, not bytes.
 */
#include "shell/DisplayText.h"

#include <QCoreApplication>
#include <QStringDecoder>
#include <string>

namespace nuvaro {

namespace {

// A balance is a number with its currency: a few dozen characters say all a page can.
constexpr qsizetype kMaxPageCaptionChars = 40;

bool IsLineBreak(char16_t C) {
    return C == u'\t' || C == u'\n' || C == u'\r';
}

}  // namespace

// With Drop, "\r\n" becomes two spaces, one for each character; with Keep, only its "\n" stays.
QString WithoutControls(const QString& Text, ELineBreaks Breaks) {
    QString Clean;
    Clean.reserve(Text.size());
    for (const QChar C : Text) {
        if (C.category() != QChar::Other_Control) {
            Clean += C;
        } else if (Breaks == ELineBreaks::Drop && IsLineBreak(C.unicode())) {
            Clean += u' ';
        } else if (Breaks == ELineBreaks::Keep && (C == u'\t' || C == u'\n')) {
            Clean += C;
        }
    }
    return Clean;
}

QString Shortened(const QString& Text, qsizetype MaxChars) {
    if (Text.size() <= MaxChars || MaxChars < 1) return Text.left(MaxChars);
    // One unit is left for the "…": with MaxChars 40, a text of 41 keeps 39, or 38 if the 39th
    // opens a surrogate pair.
    qsizetype Keep = MaxChars - 1;
    if (Keep > 0 && Text[Keep - 1].isHighSurrogate()) --Keep;
    return Text.left(Keep) + u'…';
}

QString MessageText(std::string_view Bytes) {
    // Stateless makes a sequence cut off at the end an error, so such bytes are read as
    // Windows-1251 too.
    QStringDecoder Utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString Text = Utf8.decode(QByteArrayView(Bytes.data(), static_cast<qsizetype>(Bytes.size())));
    return WithoutControls(Utf8.hasError() ? FromCodePage(Bytes) : Text, ELineBreaks::Keep);
}

QString UserMessage(std::string_view Bytes, const char* Context) {
    const std::string Source(Bytes);
    const QString Translation = QCoreApplication::translate(Context, Source.c_str());
    // Without a translation, translate gives the bytes back as UTF-8, which a Windows-1251 text
    // from a file is not.
    if (Translation == QString::fromStdString(Source)) return MessageText(Bytes);
    return WithoutControls(Translation, ELineBreaks::Keep);
}

QString UserMessage(const TText& Text, const char* Context) {
    const QString Source = QCoreApplication::translate(Context, Text.Source);
    QString Filled;
    // A single pass, so a "%2" inside an argument is not filled in again. Markers have one digit:
    // "%2" takes Args[1], and one without an argument stays as written.
    for (qsizetype I = 0; I < Source.size(); ++I) {
        const qsizetype Index = I + 1 < Source.size() ? Source[I + 1].digitValue() - 1 : -1;
        if (Source[I] == u'%' && Index >= 0 && Index < static_cast<qsizetype>(Text.Args.size())) {
            Filled += MessageText(Text.Args[static_cast<size_t>(Index)]);
            ++I;
        } else {
            Filled += Source[I];
        }
    }
    return WithoutControls(Filled, ELineBreaks::Keep);
}

QString FailureText(const std::exception& Failure) {
    if (const auto* Own = dynamic_cast<const ETextError*>(&Failure))
        return UserMessage(Own->Text(), kErrorsContext);
    return MessageText(Failure.what());
}

QString PageCaptionText(std::string_view Bytes) {
    // Cleaned before the cut, so that removed characters do not use up the limit.
    return Shortened(WithoutControls(FromCodePage(Bytes), ELineBreaks::Drop), kMaxPageCaptionChars);
}

}  // namespace nuvaro
