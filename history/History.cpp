/*
 * Adds up traffic per calendar day in two maps, one of settled days and one for the log generation
 * being read, and merges them on demand. LineSums turns an accounting line into the sums of one
 * day, AddDay puts these into the current map, and Settle folds that map into the settled one.
 * Adding one day's sums to another's saturates.
 */
#include "history/History.h"

namespace nuvaro {

namespace {

void AddSaturating(uint64_t& Sum, uint64_t Value) {
    Sum = SaturatingSum(Sum, Value);
}

uint64_t Volume(int32_t Field) {
    // Tested before the cast, which would turn -1 into 18,446,744,073,709,551,615.
    return Field > 0 ? static_cast<uint64_t>(Field) : 0;
}

}  // namespace

void AddSums(THistoryDay& Into, const THistoryDay& From) {
    AddSaturating(Into.CompressedIn, From.CompressedIn);
    AddSaturating(Into.CompressedOut, From.CompressedOut);
    AddSaturating(Into.Uncompressed, From.Uncompressed);
    AddSaturating(Into.Lines, From.Lines);
}

THistoryDay LineSums(const TDate& Date, const std::array<int32_t, 4>& Fields, int FieldCount) {
    THistoryDay Line{Date};
    // Fields 3 to 6; a bad field ends the line's fields, as in the Statistics.
    if (FieldCount > 0) Line.CompressedIn = Volume(Fields[0]);
    if (FieldCount > 1) Line.CompressedOut = Volume(Fields[1]);
    if (FieldCount > 2) Line.Uncompressed = Volume(Fields[2]);
    // Two values of at most 2,147,483,647 cannot overflow 64 bits, so a plain += is enough.
    if (FieldCount > 3) Line.Uncompressed += Volume(Fields[3]);
    Line.Lines = 1;
    return Line;
}

void THistory::Add(const TDate& Date, const std::array<int32_t, 4>& Fields, int FieldCount) {
    AddDay(LineSums(Date, Fields, FieldCount));
}

void THistory::AddDay(const THistoryDay& Sums) {
    auto Kept = Log.Days.find(Sums.Date);
    // The cap stops new dates only: lines of a date already in the current map are still added.
    if (Kept == Log.Days.end()) {
        // Only a log of dates no daemon writes can fill a history: its further days are not kept.
        if (Settled.size() + Log.Days.size() >= kMaxHistoryDays) return;
        Kept = Log.Days.emplace(Sums.Date, THistoryDay{Sums.Date}).first;
    }
    AddSums(Kept->second, Sums);
}

void THistory::Settle() {
    for (const auto& [Date, Day] : Log.Days)
        AddSums(Settled.try_emplace(Date, THistoryDay{Date}).first->second, Day);
    // Clears the days along with the head and offset; days left here would be counted twice by
    // Days and by the next Settle.
    Log = TLogGeneration();
}

std::vector<THistoryDay> THistory::Days() const {
    TDayMap All = Settled;
    for (const auto& [Date, Day] : Log.Days)
        AddSums(All.try_emplace(Date, THistoryDay{Date}).first->second, Day);
    std::vector<THistoryDay> Result;
    Result.reserve(All.size());
    for (const auto& Each : All) Result.push_back(Each.second);
    return Result;
}

THistoryDay THistory::Day(const TDate& Date) const {
    THistoryDay Result{Date};
    if (const auto Found = Settled.find(Date); Found != Settled.end())
        AddSums(Result, Found->second);
    if (const auto Found = Log.Days.find(Date); Found != Log.Days.end())
        AddSums(Result, Found->second);
    return Result;
}

}  // namespace nuvaro
