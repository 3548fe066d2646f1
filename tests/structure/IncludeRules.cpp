#include "tests/structure/IncludeRules.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

namespace vqtest {

namespace {

enum class Rank { Platform, CoreServices, Kit, Shell, Feature, Client, Server, Outside };

struct Layer {
    Rank rank = Rank::Outside;
    std::string name;
};

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.rfind(prefix, 0) == 0;
}

Layer layerOf(const std::string& path)
{
    if (startsWith(path, "platform/"))
        return {Rank::Platform, "platform"};
    if (startsWith(path, "shell/"))
        return {Rank::Shell, "the shell"};
    if (startsWith(path, "core/"))
        return {Rank::CoreServices, "core services"};
    if (startsWith(path, "ui/"))
        return {Rank::Kit, "the kit"};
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
    if (from.rank == Rank::Server) {
        if (to.rank == Rank::Platform || to.rank == Rank::Server)
            return std::nullopt;
        return "the server may include only platform/ and server/, not " + to.name;
    }
    if (to.rank == Rank::Server || to.rank == Rank::Outside)
        return from.name + " includes " + to.name;
    if (to.rank > from.rank)
        return from.name + " includes a higher layer, " + to.name;
    if (from.rank == Rank::Feature && to.rank == Rank::Feature && from.name != to.name)
        return "the feature " + from.name + " includes another feature, " + to.name;
    return std::nullopt;
}

// core/<folder>/... -> "<folder>"; a file at core/'s top -> "core"; nothing outside core services.
std::optional<std::string> coreFolderOf(const std::string& path)
{
    if (layerOf(path).rank != Rank::CoreServices)
        return std::nullopt;
    const std::string rest = path.substr(std::string("core/").size());
    const auto slash = rest.find('/');
    return slash == std::string::npos ? std::string("core") : rest.substr(0, slash);
}

struct IncludeLine {
    std::string file;
    int line = 0;
    std::string include;
};

std::vector<IncludeLine> includesOf(const SourceText& source)
{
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
    std::map<std::string, std::string> cameFrom{{from, from}};
    std::vector<std::string> frontier{from};
    while (!frontier.empty() && !cameFrom.count(to)) {
        std::vector<std::string> next;
        for (const auto& node : frontier) {
            const auto edges = graph.find(node);
            if (edges == graph.end())
                continue;
            for (const auto& target : edges->second) {
                if (cameFrom.emplace(target, node).second)
                    next.push_back(target);
            }
        }
        frontier = std::move(next);
    }
    if (!cameFrom.count(to))
        return {};
    std::vector<std::string> path{to};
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
    std::vector<IncludeLine> coreEdges;
    Graph graph;
    for (const auto& file : files) {
        for (const auto& line : includesOf(file)) {
            if (!paths.count(line.include)) {
                findings.push_back({line.file, line.line, line.include, "no such file"});
                continue;
            }
            if (const auto broken = layerBreak(line.file, line.include)) {
                findings.push_back({line.file, line.line, line.include, *broken});
                continue;
            }
            const auto from = coreFolderOf(line.file);
            const auto to = coreFolderOf(line.include);
            if (from && to && *from != *to) {
                graph[*from].insert(*to);
                coreEdges.push_back(line);
            }
        }
    }
    // An edge closes a cycle when its target leads back to its source.
    for (const auto& edge : coreEdges) {
        const std::string from = *coreFolderOf(edge.file);
        const std::string to = *coreFolderOf(edge.include);
        auto back = shortestPath(graph, to, from);
        if (back.empty())
            continue;
        back.insert(back.begin(), from);
        findings.push_back({edge.file, edge.line, edge.include,
            "core/" + from + " -> core/" + to + " closes the cycle " + joined(back)});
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
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        files.push_back({entry.path().lexically_relative(folder.parent_path()).generic_string(), text.str()});
    }
    std::sort(files.begin(), files.end(), [](const SourceText& a, const SourceText& b) { return a.path < b.path; });
    return files;
}

}
