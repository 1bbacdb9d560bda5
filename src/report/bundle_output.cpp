#include "report/bundle_output.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/text_encoding.h"

namespace {

// ---- Text ----

constexpr std::string_view kIndent = "  ";
constexpr std::string_view kCellGap = "  ";
constexpr std::string_view kLineLabel = "line ";

std::string plural(size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string rightAligned(const std::string& text, size_t width) {
    const size_t shown = displayWidth(text);
    return shown >= width ? text : std::string(width - shown, ' ') + text;
}

std::string leftAligned(const std::string& text, size_t width) {
    const size_t shown = displayWidth(text);
    return shown >= width ? text : text + std::string(width - shown, ' ');
}

// Returns a cell as one row of text shows it: line ends and tabs as blanks, other control
// bytes as '?', blanks around it gone.
std::string shownCell(std::string_view cell) {
    std::string shown;
    for (const char c : cell) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '\n' || c == '\r' || c == '\t') {
            shown += ' ';
        } else {
            shown += byte < 32 || byte == 127 ? '?' : c;
        }
    }
    const size_t first = shown.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return shown.substr(first, shown.find_last_not_of(' ') - first + 1);
}

int64_t lineOf(const ReceiptOrigins& origins, int32_t position) {
    const size_t index = static_cast<size_t>(position - 1);
    return index < origins.lines.size() ? origins.lines[index] : position;
}

// Returns the cells of the receipt's row other than its amount, as the text shows them.
std::vector<std::string> otherCells(const ReceiptOrigins& origins, int32_t position) {
    std::vector<std::string> cells;
    const size_t index = static_cast<size_t>(position - 1);
    if (index >= origins.cells.size()) return cells;
    for (size_t k = 0; k < origins.cells[index].size(); ++k)
        if (k != origins.amountColumn) cells.push_back(shownCell(origins.cells[index][k]));
    return cells;
}

// Widths shared by every list of one output, so that the columns line up from block to block.
struct EntryWidths {
    size_t line = 1;
    size_t amount = 1;
    std::vector<size_t> cells;  // the other cells, in row order
};

void widen(EntryWidths& widths, const ReceiptOrigins& origins,
           const std::vector<int32_t>& positions, const std::vector<int32_t>& amounts) {
    for (const int32_t position : positions) {
        widths.line = std::max(widths.line, std::to_string(lineOf(origins, position)).size());
        const std::vector<std::string> cells = otherCells(origins, position);
        if (widths.cells.size() < cells.size()) widths.cells.resize(cells.size(), 0);
        for (size_t k = 0; k < cells.size(); ++k)
            widths.cells[k] = std::max(widths.cells[k], displayWidth(cells[k]));
    }
    for (const int32_t amount : amounts)
        widths.amount = std::max(widths.amount, std::to_string(amount).size());
}

// Returns the text with every row cut to width terminal columns, blanks at their ends removed.
std::string cutRows(const std::string& text, size_t width) {
    std::string out;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string row(cutToWidth(std::string_view(text).substr(start, end - start), width));
        row.erase(row.find_last_not_of(' ') + 1);
        out += row + "\n";
        start = end + 1;
    }
    return out;
}

// Appends one row per receipt: "line N", the amount, and the other cells of its row.
void appendEntries(std::string& out, const EntryWidths& widths, const ReceiptOrigins& origins,
                   const std::vector<int32_t>& positions,
                   const std::vector<int32_t>& amounts) {
    for (size_t i = 0; i < positions.size(); ++i) {
        std::string row = std::string(kIndent) + std::string(kLineLabel) +
                          rightAligned(std::to_string(lineOf(origins, positions[i])), widths.line) +
                          std::string(kCellGap) +
                          rightAligned(std::to_string(amounts[i]), widths.amount);
        const std::vector<std::string> cells = otherCells(origins, positions[i]);
        for (size_t k = 0; k < cells.size(); ++k)
            row += std::string(kCellGap) + leftAligned(cells[k], widths.cells[k]);
        row.erase(row.find_last_not_of(' ') + 1);
        out += row + "\n";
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
                     const ReceiptOrigins& origins, const std::vector<int32_t>& positions, const std::vector<int32_t>& amounts,
                     int64_t sum) {
    out += "\n";
    if (positions.empty()) {
        out += std::string(title) + ": none\n";
        return;
    }
    out += std::string(title) + ": " + plural(positions.size(), "receipt", "receipts") + ", sum " +
           std::to_string(sum) + "\n";
    appendEntries(out, widths, origins, positions, amounts);
}

// ---- JSON ----

void appendJsonMember(std::string& out, std::string_view indent, std::string_view key,
                      const std::string& value, bool last) {
    out += std::string(indent) + "\"" + std::string(key) + "\": " + value + (last ? "\n" : ",\n");
}

// Returns the text as a JSON string: quotes, backslashes and control bytes escaped.
std::string jsonString(std::string_view text) {
    constexpr char kHex[] = "0123456789abcdef";
    std::string out(1, '"');
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 32 || byte == 127) {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

std::vector<int64_t> linesOf(const ReceiptOrigins& origins, const std::vector<int32_t>& positions) {
    std::vector<int64_t> lines;
    for (const int32_t position : positions)
        lines.push_back(lineOf(origins, position));
    return lines;
}

std::string jsonArray(const std::vector<int64_t>& values) {
    std::string text = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(values[i]);
    }
    return text + "]";
}

// Returns the key of each column in a row's object: its header name, or "column N" for a
// column without a name of its own (none, empty, or one an earlier column already has).
std::vector<std::string> rowKeys(const ReceiptOrigins& origins, size_t columns) {
    std::vector<std::string> keys;
    for (size_t k = 0; k < columns; ++k) {
        const std::string name = k < origins.header.size() ? shownCell(origins.header[k]) : "";
        const bool taken = std::find(keys.begin(), keys.end(), name) != keys.end();
        keys.push_back(name.empty() || taken ? "column " + std::to_string(k + 1) : name);
    }
    return keys;
}

std::string jsonRows(const ReceiptOrigins& origins, const std::vector<int32_t>& positions) {
    std::string text = "[";
    for (size_t i = 0; i < positions.size(); ++i) {
        const size_t index = static_cast<size_t>(positions[i] - 1);
        const std::vector<std::string> noCells;
        const std::vector<std::string>& cells =
            index < origins.cells.size() ? origins.cells[index] : noCells;
        const std::vector<std::string> keys =
            rowKeys(origins, std::max(cells.size(), origins.header.size()));
        text += i > 0 ? ", {" : "{";
        for (size_t k = 0; k < keys.size(); ++k) {
            if (k > 0) text += ", ";
            text += jsonString(keys[k]) + ": " + jsonString(k < cells.size() ? cells[k] : "");
        }
        text += "}";
    }
    return text + "]";
}

std::string jsonSkipped(const ReceiptOrigins& origins) {
    std::string text = "[";
    for (size_t i = 0; i < origins.skipped.size(); ++i) {
        if (i > 0) text += ", ";
        text += "{\"line\": " + std::to_string(origins.skipped[i].line) +
                ", \"reason\": " + jsonString(origins.skipped[i].reason) + "}";
    }
    return text + "]";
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

std::string formatResult(const BundlingResult& result, OutputFormat format,
                         const ReceiptOrigins& origins, size_t width) {
    switch (format) {
        case OutputFormat::Json:
            return formatJson(result, origins);
        case OutputFormat::Csv:
            return formatCsv(result);
        case OutputFormat::Text:
            break;
    }
    return formatText(result, origins, width);
}

std::string formatText(const BundlingResult& result, const ReceiptOrigins& origins,
                       size_t width) {
    size_t receipts = result.restPositions.size();
    EntryWidths widths;
    for (const Bundle& bundle : result.bundles) {
        receipts += bundle.positions.size();
        widen(widths, origins, bundle.positions, bundle.amounts);
    }
    widen(widths, origins, result.restPositions, result.restAmounts);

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
        appendEntries(out, widths, origins, bundle.positions, bundle.amounts);
    }
    const RestParts rest = splitRest(result);
    appendRestBlock(out, "Kept out", widths, origins, rest.keptPositions, rest.keptAmounts,
                    rest.keptSum);
    appendRestBlock(out, "Left over", widths, origins, rest.leftPositions,
                    rest.leftAmounts, rest.leftSum);
    return width > 0 ? cutRows(out, width) : out;
}

std::string formatJson(const BundlingResult& result, const ReceiptOrigins& origins) {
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
            appendJsonMember(out, "      ", "lines", jsonArray(linesOf(origins, bundle.positions)),
                             false);
            if (origins.table)
                appendJsonMember(out, "      ", "rows", jsonRows(origins, bundle.positions),
                                 false);
            appendJsonMember(out, "      ", "amounts", jsonArray(bundle.amounts), false);
            appendJsonMember(out, "      ", "sum", std::to_string(bundle.sum), false);
            appendJsonMember(out, "      ", "excess", std::to_string(excessOf(bundle)), true);
            out += b + 1 == result.bundles.size() ? "    }\n" : "    },\n";
        }
        out += "  ],\n";
    }
    out += "  \"rest\": {\n";
    appendJsonMember(out, "    ", "positions", jsonArray(result.restPositions), false);
    appendJsonMember(out, "    ", "lines", jsonArray(linesOf(origins, result.restPositions)),
                     false);
    if (origins.table)
        appendJsonMember(out, "    ", "rows", jsonRows(origins, result.restPositions), false);
    appendJsonMember(out, "    ", "amounts", jsonArray(result.restAmounts), false);
    appendJsonMember(out, "    ", "sum", std::to_string(result.restSum), false);
    appendJsonMember(out, "    ", "kept_out", jsonArray(result.keptOut), true);
    out += "  },\n";
    appendJsonMember(out, "  ", "skipped", jsonSkipped(origins), true);
    out += "}\n";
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

std::vector<std::string> bundleColumn(const BundlingResult& result, size_t receipts) {
    std::vector<std::string> column(receipts);
    const auto put = [&](int32_t position, std::string label) {
        const size_t index = static_cast<size_t>(position - 1);
        if (index < column.size()) column[index] = std::move(label);
    };
    for (size_t b = 0; b < result.bundles.size(); ++b)
        for (const int32_t position : result.bundles[b].positions)
            put(position, std::to_string(b + 1));
    for (const int32_t position : result.keptOut)
        put(position, std::string(kCsvKeptOut));
    return column;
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
