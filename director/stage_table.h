// Stage tables: reading the comma-separated layout of a stage, and the small
// pure rules around it (which table a stage number reads, its label).
//
// A table is text read line by line; a line ends at LF, CR or CRLF. Line 1
// is a header and is skipped unread. Every further line is one row, split at
// every comma: no quoting, no trimming, empty fields kept. Reading stops when
// no characters are left, so a final line break adds no row, while a blank
// line anywhere else is a row with one empty field (which then fails to
// parse). Numbers use the point as decimal separator whatever the locale;
// spaces around them are allowed.
//
// Not here: loading the resource or placing objects (GameMain does that).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/error.h"

namespace engine {
class Random;
}

namespace game {

using StageFields = std::vector<std::string>;
using StageRows = std::vector<StageFields>;

// One parsed row of a normal stage table (columns of STAGE_DATA).
struct StageRow {
  float distance = 0.0f;  // from the road's start, world units
  std::string name;       // template under Prefab/obstruction/; "obs_goal" is the goal
  float start = 0.0f;
  float param1 = 0.0f;
  float param2 = 0.0f;
  int mirror = 0;
};

inline constexpr const char* kGoalName = "obs_goal";
// Far beyond any real table (the longest has 58 rows); a longer one is refused
// rather than placing objects for minutes.
inline constexpr size_t kMaxStageRows = 1000;

// Splits a whole table into rows of fields, header excluded.
StageRows ReadStageTable(std::string_view text);

// A decimal float with optional sign and exponent, spaces around allowed.
// False (out untouched) for anything else, including inf, nan and overflow.
bool ParseStageFloat(std::string_view text, float& out);
// A decimal 32-bit integer with optional sign, spaces around allowed.
bool ParseStageInt(std::string_view text, int& out);

// Parses and checks every row of a normal table: at least one row, six
// numeric fields per row, the goal last and only there. On a fault, `error`
// names `path`, the line (the header is line 1) and the field, and `out` is
// left empty.
bool ParseStageTable(const StageRows& rows, std::string_view path, std::vector<StageRow>& out,
                     engine::Error* error);
// The same for a bonus table, where only distance and name are read: at
// least one row, two fields each, a numeric distance, the goal last and only
// there. Unread columns come back as zero.
bool ParseBonusTable(const StageRows& rows, std::string_view path, std::vector<StageRow>& out,
                     engine::Error* error);

// `n` written with at least two digits: 7 -> "07", 123 -> "123", -3 -> "-03".
std::string TwoDigits(int n);
// The table a normal stage reads: "Csv/Stage" + two digits; from 31 on a
// random table from 15 to 30, drawn anew on every call.
std::string StageTablePath(int stageNum, engine::Random& random);
// The title's stage label: "BONUS", or "STAGE " + stageNum mod 100 in two digits.
std::string StageLabel(bool bonusStage, int stageNum);

}  // namespace game
