#include "report/bundle_output.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// ---- Text ----

constexpr std::string_view kIndent = "  ";
constexpr std::string_view kEntryGap = "   ";

std::string plural(size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string rightAligned(const std::string& text, size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// Widths shared by every list of one output, so that the columns line up from block to block.
struct EntryWidths {
    size_t position = 1;
    size_t amount = 1;
};

void widen(EntryWidths& widths, const std::vector<int32_t>& positions,
           const std::vector<int32_t>& amounts) {
    for (const int32_t position : positions)
        widths.position = std::max(widths.position, std::to_string(position).size());
    for (const int32_t amount : amounts)
        widths.amount = std::max(widths.amount, std::to_string(amount).size());
}

// Appends the entries "#position amount", as many to a row as fit in kTextWidth.
void appendEntries(std::string& out, const EntryWidths& widths,
                   const std::vector<int32_t>& positions, const std::vector<int32_t>& amounts) {
    const size_t entryWidth = 1 + widths.position + 1 + widths.amount;
    const size_t room = kTextWidth - kIndent.size() + kEntryGap.size();
    const size_t perRow = std::max<size_t>(1, room / (entryWidth + kEntryGap.size()));
    for (size_t i = 0; i < positions.size(); ++i) {
        out += i % perRow == 0 ? kIndent : kEntryGap;
        out += '#';
        out += rightAligned(std::to_string(positions[i]), widths.position);
        out += ' ';
        out += rightAligned(std::to_string(amounts[i]), widths.amount);
        if (i % perRow == perRow - 1 || i + 1 == positions.size()) out += "\n";
    }
}

// Returns whether the receipt at the position is one the last calculation kept out.
bool isKeptOut(const BundlingResult& result, int32_t position) {
    return std::find(result.keptOut.begin(), result.keptOut.end(), position) !=
           result.keptOut.end();
}

// The rest split into the receipts kept out and those left over, each in list order.
struct RestParts {
    std::vector<int32_t> keptPositions, keptAmounts, leftPositions, leftAmounts;
    int64_t keptSum = 0, leftSum = 0;
};

RestParts splitRest(const BundlingResult& result) {
    RestParts parts;
    for (size_t i = 0; i < result.restPositions.size(); ++i) {
        const int32_t position = result.restPositions[i];
        const int32_t amount = result.restAmounts[i];
        const bool kept = isKeptOut(result, position);
        (kept ? parts.keptPositions : parts.leftPositions).push_back(position);
        (kept ? parts.keptAmounts : parts.leftAmounts).push_back(amount);
        (kept ? parts.keptSum : parts.leftSum) += amount;
    }
    return parts;
}

void appendRestBlock(std::string& out, std::string_view title, const EntryWidths& widths,
                     const std::vector<int32_t>& positions, const std::vector<int32_t>& amounts,
                     int64_t sum) {
    out += "\n";
    if (positions.empty()) {
        out += std::string(title) + ": none\n";
        return;
    }
    out += std::string(title) + ": " + plural(positions.size(), "receipt", "receipts") + ", sum " +
           std::to_string(sum) + "\n";
    appendEntries(out, widths, positions, amounts);
}

// ---- JSON ----

void appendJsonMember(std::string& out, std::string_view indent, std::string_view key,
                      const std::string& value, bool last) {
    out += std::string(indent) + "\"" + std::string(key) + "\": " + value + (last ? "\n" : ",\n");
}

// Returns the text as a JSON string; the names written this way hold no quote, backslash or
// control byte, so nothing needs escaping.
std::string jsonString(std::string_view text) {
    std::string out(1, '"');
    out.append(text);
    out += '"';
    return out;
}

std::string jsonArray(const std::vector<int32_t>& values) {
    std::string text = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(values[i]);
    }
    return text + "]";
}

}  // namespace

std::string_view strategyName(Strategy strategy) {
    return strategy == Strategy::MostBundles ? "most-bundles" : "least-excess";
}

std::string formatResult(const BundlingResult& result, OutputFormat format) {
    switch (format) {
        case OutputFormat::Json:
            return formatJson(result);
        case OutputFormat::Csv:
            return formatCsv(result);
        case OutputFormat::Text:
            break;
    }
    return formatText(result);
}

std::string formatText(const BundlingResult& result) {
    size_t receipts = result.restPositions.size();
    EntryWidths widths;
    for (const Bundle& bundle : result.bundles) {
        receipts += bundle.positions.size();
        widen(widths, bundle.positions, bundle.amounts);
    }
    widen(widths, result.restPositions, result.restAmounts);

    std::string out = "Goal " + std::to_string(result.goal) + ": " +
                      plural(receipts, "receipt", "receipts") + ", total " +
                      std::to_string(result.total) + ", " +
                      plural(result.bundles.size(), "bundle", "bundles") + "\n";
    if (result.strategy == Strategy::MostBundles) {
        out += "Most bundles: no plan makes more than " +
               (result.upperBound ? std::to_string(*result.upperBound) : std::string("?")) +
               (result.provenOptimal.value_or(false) ? "; this plan is proven the most\n"
                                                     : "; not proven the most\n");
    }
    for (size_t b = 0; b < result.bundles.size(); ++b) {
        const Bundle& bundle = result.bundles[b];
        out += "\nBundle " + std::to_string(b + 1) + ": goal " + std::to_string(bundle.goal) +
               ", sum " + std::to_string(bundle.sum) + ", excess " +
               std::to_string(excessOf(bundle)) + "\n";
        appendEntries(out, widths, bundle.positions, bundle.amounts);
    }
    const RestParts rest = splitRest(result);
    appendRestBlock(out, "Kept out", widths, rest.keptPositions, rest.keptAmounts, rest.keptSum);
    appendRestBlock(out, "Left over", widths, rest.leftPositions, rest.leftAmounts, rest.leftSum);
    return out;
}

std::string formatJson(const BundlingResult& result) {
    std::string out = "{\n";
    appendJsonMember(out, "  ", "version", "1", false);
    appendJsonMember(out, "  ", "strategy", jsonString(strategyName(result.strategy)), false);
    appendJsonMember(out, "  ", "goal", std::to_string(result.goal), false);
    appendJsonMember(out, "  ", "total", std::to_string(result.total), false);
    if (result.strategy == Strategy::MostBundles) {
        appendJsonMember(out, "  ", "upper_bound",
                         result.upperBound ? std::to_string(*result.upperBound) : "null", false);
        appendJsonMember(out, "  ", "proven_optimal",
                         result.provenOptimal ? (*result.provenOptimal ? "true" : "false") : "null",
                         false);
    }
    if (result.bundles.empty()) {
        out += "  \"bundles\": [],\n";
    } else {
        out += "  \"bundles\": [\n";
        for (size_t b = 0; b < result.bundles.size(); ++b) {
            const Bundle& bundle = result.bundles[b];
            out += "    {\n";
            appendJsonMember(out, "      ", "goal", std::to_string(bundle.goal), false);
            appendJsonMember(out, "      ", "positions", jsonArray(bundle.positions), false);
            appendJsonMember(out, "      ", "amounts", jsonArray(bundle.amounts), false);
            appendJsonMember(out, "      ", "sum", std::to_string(bundle.sum), false);
            appendJsonMember(out, "      ", "excess", std::to_string(excessOf(bundle)), true);
            out += b + 1 == result.bundles.size() ? "    }\n" : "    },\n";
        }
        out += "  ],\n";
    }
    out += "  \"rest\": {\n";
    appendJsonMember(out, "    ", "positions", jsonArray(result.restPositions), false);
    appendJsonMember(out, "    ", "amounts", jsonArray(result.restAmounts), false);
    appendJsonMember(out, "    ", "sum", std::to_string(result.restSum), false);
    appendJsonMember(out, "    ", "kept_out", jsonArray(result.keptOut), true);
    out += "  }\n}\n";
    return out;
}

std::string formatCsv(const BundlingResult& result) {
    struct Row {
        int32_t position;
        int32_t amount;
        std::string bundle;
    };
    std::vector<Row> rows;
    for (size_t b = 0; b < result.bundles.size(); ++b) {
        const Bundle& bundle = result.bundles[b];
        for (size_t i = 0; i < bundle.positions.size(); ++i)
            rows.push_back({bundle.positions[i], bundle.amounts[i], std::to_string(b + 1)});
    }
    for (size_t i = 0; i < result.restPositions.size(); ++i) {
        const int32_t position = result.restPositions[i];
        const bool kept = isKeptOut(result, position);
        rows.push_back({position, result.restAmounts[i], kept ? std::string(kCsvKeptOut) : ""});
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.position < b.position; });

    // A plan's two figures belong to the whole run; each row repeats them so that the table
    // stays one table for a spreadsheet.
    std::string figures;
    std::string out = "position,amount,bundle";
    if (result.strategy == Strategy::MostBundles) {
        out += ",upper_bound,proven_optimal";
        figures = "," + (result.upperBound ? std::to_string(*result.upperBound) : "") + "," +
                  (result.provenOptimal ? (*result.provenOptimal ? "true" : "false") : "");
    }
    out += "\n";
    for (const Row& row : rows)
        out += std::to_string(row.position) + "," + std::to_string(row.amount) + "," +
               csvQuoted(row.bundle) + figures + "\n";
    return out;
}

std::string csvQuoted(std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(field);
    std::string out = "\"";
    for (const char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}
