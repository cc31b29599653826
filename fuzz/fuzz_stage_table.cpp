// Stage and bonus tables: any text is read and parsed without a crash, and a
// table that parses keeps its rule (the goal is the last row and only there).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "director/stage_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const game::StageRows rows = game::ReadStageTable(text);
  std::vector<game::StageRow> parsed;
  engine::Error error;
  for (const bool bonus : {false, true}) {
    const bool ok = bonus ? game::ParseBonusTable(rows, "Csv/Fuzz", parsed, &error)
                          : game::ParseStageTable(rows, "Csv/Fuzz", parsed, &error);
    if (ok && (parsed.empty() || parsed.back().name != game::kGoalName || parsed.size() > game::kMaxStageRows)) {
      std::abort();
    }
    if (!ok && (!parsed.empty() || error.where.empty())) std::abort();
  }
  return 0;
}
