// The model is written in the LP file format, one integer variable per pattern with the most
// copies that the counts allow as its upper bound; the start plan as a solution file that the
// solver's mipstart reads; the solver's own branch and bound does the rest.
#include "mip_solver.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace mip_peer {
namespace {

// Terms per line of the model, kept short for the LP reader.
constexpr int32_t kTermsPerLine = 8;

// The number is the pattern's index in the merged list; readSolution parses it back out of the
// name, so both must keep the same form.
std::string variable(size_t j) {
    return "x" + std::to_string(j);
}

// The scarcest type decides: with counts 7 and 5 and a pattern taking 2 and 1, min(7 / 2, 5 / 1)
// gives 3. Copies must be positive, since they divide; an empty pattern would give INT64_MAX.
int64_t mostCopies(const ItemTypes& types, const Pattern& pattern) {
    int64_t most = INT64_MAX;
    for (const auto& [type, copies] : pattern)
        most = std::min(most, types.counts[static_cast<size_t>(type)] / copies);
    return most;
}

void writeModel(const std::string& path, const ItemTypes& types,
                const std::vector<Pattern>& patterns) {
    std::ofstream out(path);
    out << "Maximize\n obj:";
    for (size_t j = 0; j < patterns.size(); ++j)
        out << (j % kTermsPerLine == 0 ? "\n  " : " ") << (j == 0 ? "" : "+ ") << variable(j);
    out << "\nSubject To\n";
    // Patterns list their types, but the model needs one constraint per type, so the table is
    // turned round first: each row holds the patterns that use the type, with their copies.
    std::vector<std::vector<std::pair<size_t, int64_t>>> rows(types.counts.size());
    for (size_t j = 0; j < patterns.size(); ++j)
        for (const auto& [type, copies] : patterns[j])
            rows[static_cast<size_t>(type)].emplace_back(j, copies);
    for (size_t t = 0; t < rows.size(); ++t) {
        // A type that no pattern uses would leave a constraint without a left side.
        if (rows[t].empty()) continue;
        out << " c" << t << ":";
        for (size_t k = 0; k < rows[t].size(); ++k)
            out << (k % kTermsPerLine == 0 ? "\n  " : " ") << (k == 0 ? "" : "+ ")
                << rows[t][k].second << " " << variable(rows[t][k].first);
        out << "\n  <= " << types.counts[t] << "\n";
    }
    out << "Bounds\n";
    // Rounding down makes this tighter than the rows alone: 2 x <= 7 allows 3.5 in the relaxation,
    // the bound only 3.
    for (size_t j = 0; j < patterns.size(); ++j)
        out << " 0 <= " << variable(j) << " <= " << mostCopies(types, patterns[j]) << "\n";
    out << "General\n";
    for (size_t j = 0; j < patterns.size(); ++j)
        out << (j % kTermsPerLine == 0 ? "\n " : " ") << variable(j);
    out << "\nEnd\n";
}

// Every pattern of the start must occur in patterns, or index.at throws; solveIntegerProgram
// merges the two lists beforehand. A plan repeats a pattern once per bundle, so the repeats are
// counted into the variable's value.
void writeStart(const std::string& path, const std::vector<Pattern>& patterns,
                const std::vector<Pattern>& start) {
    std::map<Pattern, size_t> index;
    for (size_t j = 0; j < patterns.size(); ++j)
        index.emplace(patterns[j], j);
    std::vector<int64_t> copies(patterns.size(), 0);
    for (const Pattern& pattern : start)
        ++copies[index.at(pattern)];
    std::ofstream out(path);
    out << "Feasible - objective value " << start.size() << "\n";
    for (size_t j = 0; j < patterns.size(); ++j)
        out << " " << j << " " << variable(j) << " " << copies[j] << "\n";
}

// Expects a status line, then lines of index, name and value, and expands each value into that
// many copies of its pattern.
SolverResult readSolution(const std::string& path, const std::vector<Pattern>& patterns) {
    std::ifstream in(path);
    SolverResult result;
    std::string line;
    if (!std::getline(in, line)) {
        result.status = "no-solution-file";
        return result;
    }
    result.status = line.substr(0, line.find(' '));
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        size_t index = 0;
        std::string name;
        double value = 0;
        // Lines that do not start with a number, or that name something other than a pattern
        // variable, are passed over.
        if (!(fields >> index >> name >> value) || name.empty() || name[0] != 'x') continue;
        const auto j = static_cast<size_t>(std::stoll(name.substr(1)));
        // The solver works in floating point: 2.9999999 must become 3, where a plain cast would
        // give 2.
        const auto copies = static_cast<int64_t>(value + 0.5);
        if (j < patterns.size())
            result.plan.insert(result.plan.end(), static_cast<size_t>(std::max<int64_t>(0, copies)),
                               patterns[j]);
    }
    return result;
}

}  // namespace

SolverResult solveIntegerProgram(const ItemTypes& types, const std::vector<Pattern>& patterns,
                                 const std::vector<Pattern>& start, const SolverOptions& options) {
    std::vector<Pattern> all;
    std::set<Pattern> known;
    // The start may hold patterns that the generated list lacks. Duplicates are dropped so that
    // each pattern has one variable, and the resulting order fixes the numbering shared by the
    // model, the start and the solution.
    for (const std::vector<Pattern>* from : {&patterns, &start})
        for (const Pattern& pattern : *from)
            if (known.insert(pattern).second) all.push_back(pattern);
    const std::string model = options.directory + "/model.lp";
    const std::string startFile = options.directory + "/start.sol";
    const std::string solution = options.directory + "/solution.sol";
    writeModel(model, types, all);
    writeStart(startFile, all, start);
    // With any earlier file gone, a solution found afterwards comes from this run.
    std::remove(solution.c_str());
    // The solver acts on its arguments in order, so the start and the time limit come before
    // solve, and the solution is written after it.
    const std::string command = "'" + options.program + "' '" + model + "' mips '" + startFile +
                                "' sec " + std::to_string(options.seconds) +
                                " solve solution '" + solution + "' > '" + options.directory +
                                "/solver.log' 2>&1";
    // The plan stays empty here, so a caller that compares sizes keeps its own.
    if (std::system(command.c_str()) != 0) return {{}, "solver-failed"};
    return readSolution(solution, all);
}

}  // namespace mip_peer
