/*
 * Reads source files from disk and checks their quoted includes against the layer order, the test
 * harness rule and a ban on cycles between sub-folders. checkIncludes works in two passes: the
 * first judges each include alone and records the accepted ones that cross sub-folders as graph
 * edges, and the second searches that graph for a way back along each edge. Paths are compared as
 * plain text with forward slashes, which is the form readSources produces.
 */
#include "tests/structure/IncludeRules.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <tuple>

namespace vqtest {

namespace {

const std::string kTestHarness = "platform/testing/";

// The order of the values is the rule itself: layerBreak compares ranks with >, so a new layer
// must be inserted at its height. Server and Outside are dealt with before that comparison.
enum class Rank { Platform, CoreServices, Kit, Shell, Feature, Client, Server, Outside };

struct Layer {
    Rank rank = Rank::Outside;
    std::string name;
};

bool startsWith(const std::string& text, const std::string& prefix)
{
    // rfind with position 0 can match only at the start, so it does not search the rest of the
    // text.
    return text.rfind(prefix, 0) == 0;
}

// The slash in each prefix makes whole folder names match: "core/Keys.h" is core services, while
// "corex/Keys.h" would be Outside.
Layer layerOf(const std::string& path)
{
    if (startsWith(path, "platform/"))
        return {Rank::Platform, "platform"};
    if (startsWith(path, "shell/"))
        return {Rank::Shell, "the shell"};
    if (startsWith(path, "core/"))
        return {Rank::CoreServices, "core services"};
    if (startsWith(path, "kit/"))
        return {Rank::Kit, "the kit"};
    // The features share one rank, so layerBreak tells them apart by name.
    for (const char* feature : {"account", "classcircle", "attendance", "contacts"}) {
        if (startsWith(path, std::string(feature) + "/"))
            return {Rank::Feature, feature};
    }
    if (startsWith(path, "app/"))
        return {Rank::Client, "the client"};
    if (startsWith(path, "server/"))
        return {Rank::Server, "the server"};
    return {Rank::Outside, "outside the checked folders"};
}

std::optional<std::string> layerBreak(const std::string& file, const std::string& include)
{
    const Layer from = layerOf(file);
    const Layer to = layerOf(include);
    // The server ranks above the client's layers, so the plain rank comparison would let it
    // include core/ or kit/. It therefore gets its own list and returns before that comparison.
    if (from.rank == Rank::Server) {
        if (to.rank == Rank::Platform || to.rank == Rank::Server)
            return std::nullopt;
        return "the server may include only platform/ and server/, not " + to.name;
    }
    // Comes before the rank comparison so that the client including the server gets this wording,
    // and so that two Outside paths, which have equal ranks, do not pass.
    if (to.rank == Rank::Server || to.rank == Rank::Outside)
        return from.name + " includes " + to.name;
    if (to.rank > from.rank)
        return from.name + " includes a higher layer, " + to.name;
    if (from.rank == Rank::Feature && to.rank == Rank::Feature && from.name != to.name)
        return "the feature " + from.name + " includes another feature, " + to.name;
    return std::nullopt;
}

// The folders whose sub-folders must not include each other in a cycle: core services and the
// platform. "core/<folder>/..." -> {"core", "<folder>"}; a file at the top -> {"core", "core"}.
struct SubFolder {
    std::string top;
    std::string name;
    bool operator<(const SubFolder& other) const { return std::tie(top, name) < std::tie(other.top, other.name); }
};

std::optional<SubFolder> subFolderOf(const std::string& path)
{
    const Rank rank = layerOf(path).rank;
    if (rank != Rank::CoreServices && rank != Rank::Platform)
        return std::nullopt;
    const std::string top = rank == Rank::CoreServices ? "core" : "platform";
    // The added 1 skips the slash, which is certain to be there because layerOf matched the prefix
    // with it. "core/net/A.h" leaves "net/A.h" and gives the name "net"; "core/Keys.h" leaves no
    // slash and takes the name "core".
    const std::string rest = path.substr(top.size() + 1);
    const auto slash = rest.find('/');
    return SubFolder{top, slash == std::string::npos ? top : rest.substr(0, slash)};
}

struct IncludeLine {
    std::string file;
    int line = 0;
    std::string include;
};

std::vector<IncludeLine> includesOf(const SourceText& source)
{
    // Only quoted includes match, so system headers in angle brackets are never checked. Spaces
    // are allowed before and after the # sign. Being static, the pattern is compiled once.
    static const std::regex quoted(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<IncludeLine> found;
    std::istringstream lines(source.text);
    std::string text;
    for (int number = 1; std::getline(lines, text); ++number) {
        std::smatch match;
        if (std::regex_search(text, match, quoted))
            found.push_back({source.path, number, match[1]});
    }
    return found;
}

using Graph = std::map<std::string, std::set<std::string>>;

// The shortest way from `from` to `to` along the graph's edges, both ends included.
std::vector<std::string> shortestPath(const Graph& graph, const std::string& from, const std::string& to)
{
    // Serves both as the visited set and as the trail back. The start is its own predecessor, so
    // equal ends give a path of one node.
    std::map<std::string, std::string> cameFrom{{from, from}};
    std::vector<std::string> frontier{from};
    while (!frontier.empty() && !cameFrom.count(to)) {
        std::vector<std::string> next;
        for (const auto& node : frontier) {
            // A folder that includes no other has no entry in the graph, so a missing node is
            // simply a dead end.
            const auto edges = graph.find(node);
            if (edges == graph.end())
                continue;
            for (const auto& target : edges->second) {
                // emplace fails for a node already reached. That keeps the predecessor from the
                // earliest level, which makes the path shortest, and stops the search from running
                // round a cycle for ever.
                if (cameFrom.emplace(target, node).second)
                    next.push_back(target);
            }
        }
        frontier = std::move(next);
    }
    if (!cameFrom.count(to))
        return {};
    std::vector<std::string> path{to};
    // Follows the predecessors from the target to the start, which yields the path backwards until
    // it is reversed.
    while (path.back() != from)
        path.push_back(cameFrom[path.back()]);
    std::reverse(path.begin(), path.end());
    return path;
}

std::string joined(const std::vector<std::string>& nodes)
{
    std::string text;
    for (const auto& node : nodes)
        text += (text.empty() ? "" : " -> ") + node;
    return text;
}

}

std::vector<IncludeFinding> checkIncludes(const std::vector<SourceText>& files)
{
    std::set<std::string> paths;
    for (const auto& file : files)
        paths.insert(file.path);

    std::vector<IncludeFinding> findings;
    std::vector<IncludeLine> folderEdges;
    std::map<std::string, Graph> graphs;
    for (const auto& file : files) {
        for (const auto& line : includesOf(file)) {
            // Matches the full path as written, so an include relative to its own file's folder
            // counts as no such file. Each continue in this loop limits an include to one finding
            // in this pass and keeps a rejected one out of the graph.
            if (!paths.count(line.include)) {
                findings.push_back({line.file, line.line, line.include, "no such file"});
                continue;
            }
            if (const auto broken = layerBreak(line.file, line.include)) {
                findings.push_back({line.file, line.line, line.include, *broken});
                continue;
            }
            // The test harness drives the product; the product never leans on it. The client's tour
            // (app/) walks the screens with it as the tests do.
            if (line.include.rfind(kTestHarness, 0) == 0 && line.file.rfind(kTestHarness, 0) != 0
                && layerOf(line.file).rank != Rank::Client) {
                findings.push_back({line.file, line.line, line.include, "the product includes the test harness"});
                continue;
            }
            const auto from = subFolderOf(line.file);
            const auto to = subFolderOf(line.include);
            // Includes within one sub-folder add no edge, since a folder leading to itself would
            // count as a cycle.
            if (from && to && from->top == to->top && from->name != to->name) {
                graphs[from->top][from->name].insert(to->name);
                // The graph merges repeated edges, but this list keeps every include line, so each
                // one in a cycle gets its own finding.
                folderEdges.push_back(line);
            }
        }
    }
    // An edge closes a cycle when its target leads back to its source.
    for (const auto& edge : folderEdges) {
        // Both dereferences hold a value because only includes with two sub-folders under the same
        // top were recorded.
        const SubFolder from = *subFolderOf(edge.file);
        const SubFolder to = *subFolderOf(edge.include);
        // Runs only after all files are read, because a later file may supply the edge that
        // completes the cycle.
        auto back = shortestPath(graphs[from.top], to.name, from.name);
        if (back.empty())
            continue;
        // The path runs from target to source, so putting the source in front closes the loop:
        // push, session, store becomes store, push, session, store.
        back.insert(back.begin(), from.name);
        findings.push_back({edge.file, edge.line, edge.include,
            from.top + "/" + from.name + " -> " + to.top + "/" + to.name + " closes the cycle " + joined(back)});
    }
    return findings;
}

std::string describe(const IncludeFinding& finding)
{
    return finding.file + ":" + std::to_string(finding.line) + ": #include \"" + finding.include + "\": " + finding.reason;
}

std::vector<SourceText> readSources(const std::filesystem::path& folder)
{
    std::vector<SourceText> files;
    if (!std::filesystem::is_directory(folder))
        return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const auto extension = entry.path().extension();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
            continue;
        // Binary mode keeps the bytes as stored. A carriage return left at a line's end does no
        // harm, as the include pattern stops at the closing quote.
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // The folder must be given without a trailing slash, or parent_path would return the
        // folder itself and its name would be lost from the paths. generic_string gives the
        // forward slashes that the prefix checks need.
        files.push_back({entry.path().lexically_relative(folder.parent_path()).generic_string(), text.str()});
    }
    // Directory iteration has no specified order, so sorting keeps the order of findings the same
    // between runs.
    std::sort(files.begin(), files.end(), [](const SourceText& a, const SourceText& b) { return a.path < b.path; });
    return files;
}

}
