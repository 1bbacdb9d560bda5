#include "receipts/csv_receipts.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

// The words that mark a total row, matched in the other cells of a row (after matchKey).
constexpr std::string_view kTotalWords[] = {"\xE5\x90\x88\xE8\xA8\x88",   // 合計
                                            "\xE5\xB0\x8F\xE8\xA8\x88",   // 小計
                                            "\xE7\xB7\x8F\xE8\xA8\x88"};  // 総計
constexpr std::string_view kTotalLatinWords[] = {"total", "subtotal"};
constexpr std::string_view kTotalRowLeftOut = "total row left out";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kNoHeaderRow = "no header row";
constexpr std::string_view kEmptyAmountLeftOut = "empty amount, row left out";
// The header names that a missing column's message lists before it says "...".
constexpr size_t kListedNames = 12;
// How many rows that are not empty a missing column's message looks through for the header.
constexpr size_t kHeaderSearchRows = 20;
// A column number beyond any row's width; larger numbers are read as this one.
constexpr size_t kColumnNumberLimit = size_t{1} << 30;

// ---- Rows and fields ----

struct Field {
    std::string text;
    int64_t line = 0;  // the line where the field begins
};

struct Row {
    std::vector<Field> fields;
    int64_t line = 0;   // the line where the row begins
    size_t start = 0;   // the row's text in the input: from start to end, line end excluded
    size_t end = 0;
    bool lineEndFollows = false;
};

struct Cursor {
    std::string_view data;
    char separator = ',';
    size_t index = 0;
    int64_t line = 1;

    bool atEnd() const { return index >= data.size(); }
    char peek() const { return data[index]; }
    bool atFieldEnd() const {
        return atEnd() || peek() == separator || peek() == '\n' || peek() == '\r';
    }
    // Passes over one line end (LF, CR LF or CR) if there is one; returns whether there was.
    bool takeLineEnd() {
        if (atEnd()) return false;
        if (peek() == '\n') {
            ++index;
        } else if (peek() == '\r') {
            ++index;
            if (!atEnd() && peek() == '\n') ++index;
        } else {
            return false;
        }
        ++line;
        return true;
    }
};

// Blanks may stand around a quoted field (tabs too, unless they separate the fields).
bool isPadding(const Cursor& cursor, char c) {
    return c == ' ' || (c == '\t' && cursor.separator != '\t');
}

// Reads the rest of a quoted field, its opening quote passed; returns an error or nothing.
std::optional<ReadError> readQuoted(Cursor& cursor, Field& field, int64_t column) {
    for (;;) {
        if (cursor.atEnd()) return ReadError{field.line, column, "the quoted field is not closed"};
        const char c = cursor.peek();
        if (c == '"') {
            ++cursor.index;
            if (!cursor.atEnd() && cursor.peek() == '"') {
                field.text += '"';
                ++cursor.index;
                continue;
            }
            break;
        }
        if (c == '\n' || c == '\r') {
            const size_t start = cursor.index;
            cursor.takeLineEnd();
            field.text.append(cursor.data.substr(start, cursor.index - start));
            continue;
        }
        field.text += c;
        ++cursor.index;
    }
    while (!cursor.atEnd() && isPadding(cursor, cursor.peek()))
        ++cursor.index;
    if (!cursor.atFieldEnd())
        return ReadError{cursor.line, column, "text after the closing double quote"};
    return std::nullopt;
}

// Reads one row, up to and including its line end.
std::optional<ReadError> readRow(Cursor& cursor, Row& row) {
    row.line = cursor.line;
    row.start = cursor.index;
    for (int64_t column = 1;; ++column) {
        Field field;
        field.line = cursor.line;
        size_t quote = cursor.index;
        while (quote < cursor.data.size() && isPadding(cursor, cursor.data[quote]))
            ++quote;
        if (quote < cursor.data.size() && cursor.data[quote] == '"') {
            cursor.index = quote + 1;
            if (auto error = readQuoted(cursor, field, column)) return error;
        } else {
            while (!cursor.atFieldEnd())
                field.text += cursor.data[cursor.index++];
        }
        row.fields.push_back(std::move(field));
        if (!cursor.atEnd() && cursor.peek() == cursor.separator) {
            ++cursor.index;
            continue;
        }
        row.end = cursor.index;
        row.lineEndFollows = cursor.takeLineEnd();
        return std::nullopt;
    }
}

struct ParsedRows {
    std::vector<Row> rows;
    std::optional<ReadError> error;  // the rows stop before it
};

ParsedRows parseRows(std::string_view text, char separator) {
    ParsedRows parsed;
    Cursor cursor{text, separator};
    while (!cursor.atEnd()) {
        Row row;
        if (auto error = readRow(cursor, row)) {
            parsed.error = error;
            return parsed;
        }
        parsed.rows.push_back(std::move(row));
    }
    return parsed;
}

bool isEmptyRow(const Row& row) {
    for (const Field& field : row.fields)
        if (!trimmedText(field.text).empty()) return false;
    return true;
}

// ---- The header and the separator ----

bool allDigits(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Where the table starts under one separator.
struct Layout {
    char separator = ',';
    std::optional<size_t> header;  // the header row's index; unset when the file has no header
    size_t firstData = 0;          // the index of the first row after the header
    size_t column = 0;             // the amount column, from 0
    size_t width = 0;              // the fields of the header (or of the first row)
    bool found = false;
    bool byAmount = false;  // a column number found by an amount, not taken for want of one
    std::optional<ReadError> error;  // why it was not found
};

// Returns the columns (from 0) of the row whose names match the wanted name: the exact names
// after trimming when there are any, otherwise those equal by matchKey.
std::vector<size_t> matchingColumns(const Row& row, std::string_view wanted) {
    std::vector<size_t> exact, folded;
    const std::string_view trimmedWanted = trimmedText(wanted);
    const std::string key = matchKey(wanted);
    for (size_t k = 0; k < row.fields.size(); ++k) {
        if (trimmedText(row.fields[k].text) == trimmedWanted) exact.push_back(k);
        if (matchKey(row.fields[k].text) == key) folded.push_back(k);
    }
    return exact.empty() ? folded : exact;
}

std::string listedNames(const Row& row) {
    std::string names;
    for (size_t k = 0; k < row.fields.size() && k < kListedNames; ++k)
        names += (k > 0 ? ", " : "") + quotedText(trimmedText(row.fields[k].text));
    if (row.fields.size() > kListedNames) names += ", ...";
    return names;
}

std::optional<size_t> firstNonEmpty(const std::vector<Row>& rows) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (!isEmptyRow(rows[i])) return i;
    return std::nullopt;
}

// Returns the row that most likely is the header when no row names the column: among the first
// rows, the first of those with the most fields, so that lines before a table are passed over.
std::optional<size_t> likelyHeader(const std::vector<Row>& rows) {
    std::optional<size_t> likely;
    size_t looked = 0;
    for (size_t i = 0; i < rows.size() && looked < kHeaderSearchRows; ++i) {
        if (isEmptyRow(rows[i])) continue;
        ++looked;
        if (!likely || rows[i].fields.size() > rows[*likely].fields.size()) likely = i;
    }
    return likely;
}

std::string encodingNote(const CsvOptions& options) {
    if (options.notUtf8.empty()) return "";
    return "; the file was read as " + std::string(options.notUtf8) + ", not UTF-8";
}

Layout layoutByName(const std::vector<Row>& rows, const CsvOptions& options) {
    Layout layout;
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::vector<size_t> columns = matchingColumns(rows[i], options.column);
        if (columns.empty()) continue;
        layout.header = i;
        layout.firstData = i + 1;
        layout.width = rows[i].fields.size();
        layout.found = true;
        layout.column = columns.front();
        if (columns.size() > 1)
            layout.error = ReadError{rows[i].line, static_cast<int64_t>(columns[1] + 1),
                                     "the header names " + quotedText(trimmedText(options.column)) +
                                         " twice, in columns " + std::to_string(columns[0] + 1) +
                                         " and " + std::to_string(columns[1] + 1)};
        return layout;
    }
    const std::optional<size_t> likely = likelyHeader(rows);
    if (!likely) {
        layout.error = ReadError{1, 0, std::string(kNoHeaderRow)};
        return layout;
    }
    const int64_t line = rows[*likely].line;
    layout.error = ReadError{line, 0,
                             "no column " + quotedText(trimmedText(options.column)) +
                                 " in the header" +
                                 " (" + listedNames(rows[*likely]) + ")" +
                                 encodingNote(options)};
    return layout;
}

Layout layoutByNumber(const std::vector<Row>& rows, const CsvOptions& options, size_t number) {
    Layout layout;
    const size_t column = number - 1;
    std::optional<size_t> previous;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (isEmptyRow(rows[i])) continue;
        int32_t value = 0;
        const bool amount =
            column < rows[i].fields.size() &&
            checkAmount(rows[i].fields[column].text, options.amounts, value) == AmountCheck::Amount;
        if (amount) {
            layout.found = true;
            layout.byAmount = true;
            layout.header = previous;
            layout.firstData = previous ? *previous + 1 : i;
            layout.width = rows[previous.value_or(i)].fields.size();
            layout.column = column;
            return layout;
        }
        previous = i;
    }
    // No amount anywhere: the first row is the header, and what follows it is read as data.
    const std::optional<size_t> first = firstNonEmpty(rows);
    if (first && column < rows[*first].fields.size()) {
        layout.found = true;
        layout.header = first;
        layout.firstData = *first + 1;
        layout.width = rows[*first].fields.size();
        layout.column = column;
        return layout;
    }
    const int64_t line = first ? rows[*first].line : 1;
    layout.error = ReadError{line, 0,
                             first ? "the header has no column " + options.column + " (" +
                                         listedNames(rows[*first]) + ")" + encodingNote(options)
                                   : std::string(kNoHeaderRow)};
    return layout;
}

// Returns where the table starts when its rows are split by the separator.
Layout layoutWith(const ParsedRows& parsed, char separator, const CsvOptions& options) {
    Layout layout;
    if (allDigits(options.column)) {
        size_t number = 0;
        for (const char c : options.column)
            number = std::min(number * 10 + static_cast<size_t>(c - '0'), kColumnNumberLimit);
        layout = layoutByNumber(parsed.rows, options, std::max<size_t>(number, 1));
    } else {
        layout = layoutByName(parsed.rows, options);
    }
    layout.separator = separator;
    return layout;
}

// Returns whether layout a is the better reading of the table than b: one that finds the
// table (for a column number, by an amount in it), then the one whose header comes first, then
// the one that splits it into more fields.
bool better(const Layout& a, const Layout& b) {
    if (a.found != b.found) return a.found;
    if (a.byAmount != b.byAmount) return a.byAmount;
    const size_t aStart = a.header.value_or(a.firstData);
    const size_t bStart = b.header.value_or(b.firstData);
    if (aStart != bStart) return aStart < bStart;
    return a.width > b.width;
}

// ---- Data rows ----

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Returns whether the cell says total: 合計, 小計 or 総計 anywhere, total or subtotal as a word.
bool saysTotal(std::string_view cell) {
    const std::string key = matchKey(cell);
    for (const std::string_view word : kTotalWords)
        if (key.find(word) != std::string::npos) return true;
    for (const std::string_view word : kTotalLatinWords) {
        for (size_t at = key.find(word); at != std::string::npos; at = key.find(word, at + 1)) {
            const bool startsWord = at == 0 || !isLetter(key[at - 1]);
            const size_t after = at + word.size();
            const bool endsWord = after == key.size() || !isLetter(key[after]);
            if (startsWord && endsWord) return true;
        }
    }
    return false;
}

bool otherCellsSayTotal(const Row& row, size_t column) {
    for (size_t k = 0; k < row.fields.size(); ++k)
        if (k != column && saysTotal(row.fields[k].text)) return true;
    return false;
}

bool otherCellsEmpty(const std::vector<std::string>& cells, size_t column) {
    for (size_t k = 0; k < cells.size(); ++k)
        if (k != column && !trimmedText(cells[k]).empty()) return false;
    return true;
}

std::string amountError(AmountCheck check, std::string_view text) {
    const std::string shown = quotedText(trimmedText(text));
    switch (check) {
        case AmountCheck::OutOfRange:
            return shown + " lies outside the 32-bit range";
        case AmountCheck::Fraction:
            return shown + " has a fraction; amounts are whole yen";
        default:
            break;
    }
    return shown + " is not an amount";
}

std::vector<std::string> cellsOf(const Row& row) {
    std::vector<std::string> cells;
    for (const Field& field : row.fields)
        cells.push_back(field.text);
    return cells;
}

struct DataReader {
    const CsvOptions& options;
    const Layout& layout;
    CsvReceipts& out;

    // Reads one row after the header; returns an error or nothing.
    std::optional<ReadError> read(const Row& row) {
        if (isEmptyRow(row)) return std::nullopt;
        // An amount such as 1,200 without its double quotes splits into two fields, the first
        // of them a wrong amount; the fields it adds beyond the header's give it away.
        for (size_t k = layout.width; k < row.fields.size(); ++k) {
            if (trimmedText(row.fields[k].text).empty()) continue;
            return ReadError{row.fields[k].line, static_cast<int64_t>(k + 1),
                             "more fields than the header's " + std::to_string(layout.width) +
                                 " (does an amount like 1,200 lack its double quotes?)"};
        }
        if (otherCellsSayTotal(row, layout.column)) {
            out.skipped.push_back({row.line, std::string(kTotalRowLeftOut)});
            return std::nullopt;
        }
        const std::string_view cell = layout.column < row.fields.size()
                                          ? std::string_view(row.fields[layout.column].text)
                                          : std::string_view();
        int32_t amount = 0;
        const AmountCheck check = checkAmount(cell, options.amounts, amount);
        if (check == AmountCheck::Empty) {
            out.skipped.push_back({row.line, std::string(kEmptyAmountLeftOut)});
            return std::nullopt;
        }
        if (check != AmountCheck::Amount) {
            const int64_t line = row.fields[layout.column].line;
            return ReadError{line, static_cast<int64_t>(layout.column + 1),
                             amountError(check, cell)};
        }
        out.receipts.push_back({amount, row.line, cellsOf(row)});
        return std::nullopt;
    }

    // A last row whose other cells are empty and whose amount is the sum of the rows above is
    // their total. A table of one column has no other cells to tell, so it has no such row.
    void dropClosingSum() {
        if (layout.width < 2 || out.receipts.size() < 3) return;
        const Receipt& last = out.receipts.back();
        if (!otherCellsEmpty(last.cells, layout.column)) return;
        int64_t sum = 0;
        for (size_t i = 0; i + 1 < out.receipts.size(); ++i)
            sum += out.receipts[i].amount;
        if (sum != last.amount) return;
        out.skipped.push_back({last.line, std::string(kTotalRowLeftOut)});
        out.receipts.pop_back();
    }
};

std::string firstLineEnd(std::string_view text) {
    const size_t at = text.find_first_of("\r\n");
    if (at == std::string_view::npos) return "\n";
    if (text[at] == '\r') return at + 1 < text.size() && text[at + 1] == '\n' ? "\r\n" : "\r";
    return "\n";
}

void fillTable(std::string_view text, const std::vector<Row>& rows, const Layout& layout,
               CsvReceipts& out) {
    CsvTable& table = out.table;
    table.separator = layout.separator;
    table.amountColumn = layout.column;
    table.lineEnd = firstLineEnd(text);
    table.endsWithLineEnd = rows.empty() || rows.back().lineEndFollows;
    if (layout.header) table.header = cellsOf(rows[*layout.header]);
    size_t receipt = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        TableRow copy;
        copy.text = std::string(text.substr(rows[i].start, rows[i].end - rows[i].start));
        copy.fields = rows[i].fields.size();
        copy.header = layout.header && i == *layout.header;
        copy.beforeHeader = i < layout.firstData && !copy.header;
        if (!copy.header && !copy.beforeHeader && receipt < out.receipts.size() &&
            out.receipts[receipt].line == rows[i].line)
            copy.receipt = static_cast<int64_t>(receipt++);
        table.rows.push_back(std::move(copy));
    }
}

CsvReceipts failed(const ReadError& error) {
    CsvReceipts result;
    result.error = error;
    return result;
}

}  // namespace

std::string formatReadError(const ReadError& error, std::string_view name) {
    std::string place(name);
    if (error.line > 0) place += ":" + std::to_string(error.line);
    if (error.line > 0 && error.column > 0) place += ":" + std::to_string(error.column);
    return place + ": " + error.what;
}

std::optional<int32_t> parseCsvAmount(std::string_view field) {
    int32_t value = 0;
    if (checkAmount(field, AmountRules{}, value) != AmountCheck::Amount) return std::nullopt;
    return value;
}

CsvReceipts readCsvReceipts(std::string_view text, const CsvOptions& options) {
    // A byte-order mark left in the text is no part of the first name.
    if (text.substr(0, kUtf8Mark.size()) == kUtf8Mark) text.remove_prefix(kUtf8Mark.size());
    // A separator that the text never holds cannot split its header; comma stays as the one
    // to read a table of one column with.
    std::string separators;
    if (options.separator) {
        separators = *options.separator;
    } else {
        for (const char separator : kSeparators)
            if (separator == ',' || text.find(separator) != std::string_view::npos)
                separators += separator;
    }
    struct Candidate {
        ParsedRows parsed;
        Layout layout;
        size_t firstWidth = 0;  // the fields of the first row that holds any text
    };
    std::vector<Candidate> candidates;
    for (const char separator : separators) {
        Candidate candidate;
        candidate.parsed = parseRows(text, separator);
        candidate.layout = layoutWith(candidate.parsed, separator, options);
        for (const Row& row : candidate.parsed.rows) {
            if (row.end == row.start) continue;
            candidate.firstWidth = row.fields.size();
            break;
        }
        candidates.push_back(std::move(candidate));
    }
    const Candidate* best = nullptr;
    for (const Candidate& candidate : candidates)
        if (candidate.layout.found && (!best || better(candidate.layout, best->layout)))
            best = &candidate;
    if (!best) {
        // Nothing found: the message lists the names as the widest reading splits them.
        const Candidate* widest = &candidates.front();
        for (const Candidate& candidate : candidates)
            if (candidate.firstWidth > widest->firstWidth) widest = &candidate;
        return failed(widest->parsed.error ? *widest->parsed.error : *widest->layout.error);
    }
    if (best->layout.error) return failed(*best->layout.error);
    const Layout& chosen = best->layout;
    const ParsedRows& chosenRows = best->parsed;

    CsvReceipts result;
    DataReader reader{options, chosen, result};
    for (size_t i = chosen.firstData; i < chosenRows.rows.size(); ++i) {
        if (auto error = reader.read(chosenRows.rows[i])) return failed(*error);
        // One beyond the limit is kept: a closing sum may still take it away.
        const size_t held = result.receipts.size();
        if (held > options.receiptLimit && held - options.receiptLimit > 1) return result;
    }
    if (chosenRows.error) return failed(*chosenRows.error);
    reader.dropClosingSum();
    std::sort(result.skipped.begin(), result.skipped.end(),
              [](const SkippedRow& a, const SkippedRow& b) { return a.line < b.line; });
    fillTable(text, chosenRows.rows, chosen, result);
    return result;
}

std::string tableWithColumn(const CsvTable& table, std::string_view name,
                            const std::vector<std::string>& cellOf) {
    std::string out;
    const auto quoted = [&](std::string_view cell) {
        const bool plain = cell.find_first_of(std::string("\"\r\n") + table.separator) ==
                           std::string_view::npos;
        if (plain) return std::string(cell);
        std::string text = "\"";
        for (const char c : cell) {
            if (c == '"') text += '"';
            text += c;
        }
        return text + "\"";
    };
    // The new column stands after the widest row of the table, so that every row's cell, short
    // rows and rows with a trailing empty field alike, lands under its name.
    size_t width = 0;
    for (const TableRow& row : table.rows)
        if (!row.beforeHeader && !row.text.empty()) width = std::max(width, row.fields);
    const auto newCell = [&](const TableRow& row, std::string_view cell) {
        return std::string(width - std::min(width, row.fields), table.separator) +
               table.separator + quoted(cell);
    };
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const TableRow& row = table.rows[i];
        out += row.text;
        if (row.header) {
            out += newCell(row, name);
        } else if (row.receipt >= 0) {
            const size_t receipt = static_cast<size_t>(row.receipt);
            out += newCell(row, receipt < cellOf.size() ? cellOf[receipt] : "");
        } else if (!row.beforeHeader && !row.text.empty()) {
            out += newCell(row, "");
        }
        if (i + 1 < table.rows.size() || table.endsWithLineEnd) out += table.lineEnd;
    }
    return out;
}

namespace {

// How well a separator splits a table: the rows as wide as the likely header row (a table's rows
// have one width; a comma inside "1,200" or "Shop, Inc." breaks that), then that width.
std::pair<size_t, size_t> splitScore(const ParsedRows& parsed) {
    const std::optional<size_t> header = likelyHeader(parsed.rows);
    if (!header) return {0, 0};
    const size_t width = parsed.rows[*header].fields.size();
    size_t alike = 0;
    for (const Row& row : parsed.rows)
        if (!isEmptyRow(row) && row.fields.size() == width) ++alike;
    return {width > 1 ? alike : 0, width};
}

}  // namespace

CsvRows splitCsvRows(std::string_view text, std::optional<char> separator) {
    const std::string_view candidates = separator ? std::string_view(&*separator, 1) : kSeparators;
    ParsedRows best;
    char bestSeparator = candidates.front();
    std::pair<size_t, size_t> bestScore;
    for (const char candidate : candidates) {
        ParsedRows parsed = parseRows(text, candidate);
        const std::pair<size_t, size_t> score = splitScore(parsed);
        if (candidate != candidates.front() && score <= bestScore) continue;
        best = std::move(parsed);
        bestSeparator = candidate;
        bestScore = score;
    }
    CsvRows split;
    split.separator = bestSeparator;
    split.error = std::move(best.error);
    for (const Row& row : best.rows) {
        if (isEmptyRow(row)) continue;
        CsvRow shown;
        shown.line = row.line;
        for (const Field& field : row.fields)
            shown.fields.push_back(field.text);
        split.rows.push_back(std::move(shown));
    }
    return split;
}
