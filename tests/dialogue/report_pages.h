// Reads the report pages back out of a dialogue's plain transcript: per calculation, the lists
// it printed (the input, the receipts kept out, the chosen ones, the rest), the goal it used
// and its sum lines, so that a test can set them against another front end's result.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "dialogue.h"
#include "search/bundle.h"

namespace report_pages {

inline const std::string kRule(77, '-');
inline const std::string kInputHeader = "Follows are input receipts value";
inline const std::string kKeptOutStart = "Follows are receipts over ";
// The chosen list's header is longer than a row; this is its first row.
inline const std::string kChosenHeader =
    "Follows are minimum combination of receipts' values that is more than equal goal";
inline const std::string kRestHeader = "Follows are the rest.";
inline const std::string kSumOfReceipts = "Sum of receipts is";
inline const std::string kSumIsJust = "Sum is just";
inline const std::string kSumOfRest = "Sum of the rest receipts is";

}  // namespace report_pages

// One calculation's report, as the dialogue printed it.
struct ReportPage {
    std::vector<int32_t> input;                  // the list the calculation ran on, in order
    int64_t goal = 0;                            // the goal it used, raised or not
    std::vector<int32_t> keptOut;                // the receipts it kept out
    std::optional<std::vector<int32_t>> chosen;  // the bundle, when it made one
    std::vector<int32_t> rest;                   // the receipts under "Follows are the rest."
    int64_t chosenSum = 0;                       // from "Sum of receipts is" or "Sum is just"
    int64_t restSum = 0;                         // from "Sum of the rest receipts is"
};

inline std::vector<std::string> rowsOf(const std::string& page) {
    std::vector<std::string> rows;
    std::istringstream in(page);
    for (std::string row; std::getline(in, row);)
        rows.push_back(row);
    return rows;
}

// Returns the amounts of the list that starts at row from, up to its rule: the rows are one
// stream of 9-column fields wrapped at column 80.
inline std::vector<int32_t> listedAmounts(const std::vector<std::string>& rows, size_t from) {
    std::string stream;
    for (size_t r = from; r < rows.size() && rows[r] != report_pages::kRule; ++r) {
        stream += rows[r];
        if (r + 1 < rows.size() && rows[r + 1] != report_pages::kRule)
            stream.resize(80 * ((r - from) + 1), ' ');
    }
    std::vector<int32_t> amounts;
    std::istringstream in(stream);
    for (int32_t a; in >> a;)
        amounts.push_back(a);
    return amounts;
}

// Returns the first whole number in the text after its first `skip` characters.
inline int64_t numberAfter(const std::string& text, size_t skip) {
    return std::strtoll(text.c_str() + skip, nullptr, 10);
}

// Returns every report page of the transcript, in order.
inline std::vector<ReportPage> reportPages(const std::string& transcript) {
    using namespace report_pages;
    std::vector<ReportPage> pages;
    for (const std::string& text : transcriptPages(transcript)) {
        if (text.rfind(kInputHeader + "\n", 0) != 0) continue;
        const std::vector<std::string> rows = rowsOf(text);
        ReportPage page;
        page.input = listedAmounts(rows, 1);
        for (size_t r = 1; r < rows.size(); ++r) {
            const std::string& row = rows[r];
            if (row.rfind(kKeptOutStart, 0) == 0) {
                page.goal = numberAfter(row, kKeptOutStart.size());
                page.keptOut = listedAmounts(rows, r + 1);
            } else if (row == kChosenHeader) {
                page.chosen = listedAmounts(rows, r + 2);
            } else if (row == kRestHeader) {
                page.rest = listedAmounts(rows, r + 1);
            } else if (row.rfind(kSumOfReceipts, 0) == 0) {
                page.chosenSum = numberAfter(row, kSumOfReceipts.size());
            } else if (row.rfind(kSumIsJust, 0) == 0) {
                page.chosenSum = numberAfter(row, kSumIsJust.size());
            } else if (row.rfind(kSumOfRest, 0) == 0) {
                page.restSum = numberAfter(row, kSumOfRest.size());
            }
        }
        pages.push_back(page);
    }
    return pages;
}

// Returns the lines typed for a dialogue that bundles the file for the goal with the answers, no
// corrections and Enter at every pause, for at most `calculations` calculations; after the last
// one, the continue question takes an N.
inline std::vector<std::string> bundlingAnswers(const std::string& fileName, int32_t goal,
                                                GoalAnswers answers, size_t calculations) {
    std::vector<std::string> lines = {std::to_string(goal), fileName, ""};
    for (size_t k = 0; k < calculations; ++k) {
        lines.push_back("N");
        lines.push_back(answers.multiple ? "Y" : "N");
        if (answers.multiple) lines.push_back(answers.joinOverGoal ? "Y" : "N");
        lines.push_back("");
    }
    lines.push_back("N");
    return lines;
}
