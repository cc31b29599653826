// Content folder: where a program finds its content, wherever it was put.
//
// A program looks, in order, in `<program folder>/resources` (an unpacked
// program, or one in its build folder, which links the content there) and in
// `<program folder>/../share/<name>` (an installed one, whatever the prefix:
// /usr, /usr/local, a scratch root). The first that is a folder wins. The
// program passes its own `name`; the engine knows none. In a browser the
// program's folder is the root of the virtual file system, so content
// preloaded at /resources is found there.
//
// Not here: the --resources option (it wins before any lookup; see Engine),
// reading the content (Resources).
#pragma once

#include <string>
#include <vector>

namespace engine {

// The folder of the running program's file (symbolic links followed), or empty if the platform cannot tell.
std::string ProgramFolder();
// The candidate content folders, best first, for a program in `programFolder` installed as `name` (empty: only the first).
std::vector<std::string> ContentCandidates(const std::string& programFolder, const std::string& name);
// The first of `candidates` that is a folder, or empty.
std::string FirstFolder(const std::vector<std::string>& candidates);

}  // namespace engine
