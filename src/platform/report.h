// The lines a step has for the user, in the order it had them. The model never prints: it
// returns these with its result, and the caller prints them when the step returns.
#pragma once

#include <string>
#include <vector>

struct ReportLine {
    bool error = false;  // for standard error (a fault); else standard output (progress)
    std::string text;    // one line as printed, without its newline
};

using Report = std::vector<ReportLine>;

// Appends one line of progress (standard output) to `report`.
inline void report_say(Report& report, std::string text) {
    report.push_back(ReportLine{false, std::move(text)});
}

// Appends one fault line (standard error) to `report`.
inline void report_fault(Report& report, std::string text) {
    report.push_back(ReportLine{true, std::move(text)});
}

// Appends `more` to `report`, keeping the order.
inline void report_append(Report& report, const Report& more) {
    report.insert(report.end(), more.begin(), more.end());
}
