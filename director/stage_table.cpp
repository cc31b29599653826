/*
 * Turns table text into checked rows in two steps. ReadStageTable only splits and judges nothing;
 * ParseStageTable or ParseBonusTable then converts the fields and applies the goal rule. Both stop
 * at the first fault and build in a local vector, so the caller gets the whole table or nothing.
 * No state is kept between calls.
 */
#include "director/stage_table.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "director/game_enums.h"
#include "engine/core/number_text.h"
#include "engine/core/random.h"

namespace game {

namespace {

// FillError indexes this by column number, so the order must match the order of the fields in a
// row.
const char* const kColumnNames[kStageColumns] = {"distance", "name", "start", "param1", "param2", "mirror"};

// A fixed set that doesn't depend on the locale. Line ends aren't in it, since ReadStageTable has
// already consumed them.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Strips one leading sign; from_chars takes '-' but not '+'. Returns false
// for a sign with nothing usable after it.
bool SplitSign(std::string_view& s, bool& negative) {
  // Empty text also returns false, so after a true result callers may read s.front() without a
  // check.
  negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  return !s.empty();
}

void FillError(engine::Error* error, std::string_view path, size_t rowIndex, int column, std::string what) {
  if (!error) return;
  error->path = std::string(path);
  // Row 0 is on line 2: the header is line 1.
  error->where = "line " + std::to_string(rowIndex + 2);
  if (column >= 0) {
    error->where += ", field " + std::to_string(column + 1) + " (" + kColumnNames[column] + ")";
  }
  error->what = std::move(what);
}

std::string Quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

// Checks the goal rule over parsed names: the last row and only there.
bool CheckGoal(const std::vector<StageRow>& rows, std::string_view path, engine::Error* error) {
  // Needs at least one row, which both parsers have checked before calling. The loop covers every
  // row but the last, so a second goal is caught at the earlier one.
  for (size_t i = 0; i + 1 < rows.size(); ++i) {
    if (rows[i].name == kGoalName) {
      FillError(error, path, i, static_cast<int>(STAGE_DATA::IS_OBJNAME),
                "the goal must be the last row, and the only goal");
      return false;
    }
  }
  if (rows.back().name != kGoalName) {
    FillError(error, path, rows.size() - 1, static_cast<int>(STAGE_DATA::IS_OBJNAME),
              std::string("the last row must be the goal '") + kGoalName + "', not " + Quoted(rows.back().name));
    return false;
  }
  return true;
}

}  // namespace

StageRows ReadStageTable(std::string_view text) {
  StageRows rows;
  size_t pos = 0;
  // Reads one line from pos, consuming its line end (LF, CR or CRLF).
  auto readLine = [&text, &pos]() {
    const size_t end = text.find_first_of("\r\n", pos);
    std::string_view line;
    if (end == std::string_view::npos) {
      line = text.substr(pos);
      pos = text.size();
    } else {
      line = text.substr(pos, end - pos);
      pos = end + 1;
      // CRLF must count as one line end, or each such line would be followed by a blank row that
      // fails to parse.
      if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
    }
    return line;
  };
  if (pos < text.size()) readLine();  // the header
  while (pos < text.size()) {
    const std::string_view line = readLine();
    StageFields fields;
    size_t start = 0;
    // A line with n commas gives n + 1 fields: "12,,3" becomes "12", "" and "3".
    while (true) {
      const size_t comma = line.find(',', start);
      if (comma == std::string_view::npos) {
        fields.emplace_back(line.substr(start));
        break;
      }
      fields.emplace_back(line.substr(start, comma - start));
      start = comma + 1;
    }
    rows.push_back(std::move(fields));
  }
  return rows;
}

bool ParseStageFloat(std::string_view text, float& out) {
  // Only digits or a point may start the number: no "inf", "nan", or a second sign.
  std::string_view s = Trim(text);
  bool negative = false;
  if (!SplitSign(s, negative)) return false;
  // Spaces are trimmed only outside the sign, so "- 5" fails here. The cast is needed because
  // isdigit is undefined for negative char values.
  if (!(std::isdigit(static_cast<unsigned char>(s.front())) || s.front() == '.')) return false;
  float value = 0.0f;
  // Parsed into a local so that out keeps its value on failure.
  if (!engine::ParseFloat(s, value)) return false;
  out = negative ? -value : value;
  return true;
}

bool ParseStageInt(std::string_view text, int& out) {
  std::string_view s = Trim(text);
  bool negative = false;
  if (!SplitSign(s, negative)) return false;
  if (!std::isdigit(static_cast<unsigned char>(s.front()))) return false;
  // Parse with the sign so that -2147483648 fits.
  std::string signedText = negative ? "-" : "";
  // A plus sign is dropped, so "+7" is parsed as "7" while "-7" keeps its sign.
  signedText += s;
  int value = 0;
  const auto [end, ec] = std::from_chars(signedText.data(), signedText.data() + signedText.size(), value);
  // The error code catches overflow such as 2147483648; the end check catches leftovers such as
  // "12x" or "1.5".
  if (ec != std::errc() || end != signedText.data() + signedText.size()) return false;
  out = value;
  return true;
}

bool ParseStageTable(const StageRows& rows, std::string_view path, std::vector<StageRow>& out,
                     engine::Error* error) {
  // Cleared before any check, so every failing return leaves out empty.
  out.clear();
  if (rows.empty()) {
    FillError(error, path, 0, -1, "the table has no rows; it needs at least the goal row");
    return false;
  }
  if (rows.size() > kMaxStageRows) {
    FillError(error, path, 0, -1,
              "the table has " + std::to_string(rows.size()) + " rows; at most " + std::to_string(kMaxStageRows));
    return false;
  }
  std::vector<StageRow> parsed;
  parsed.reserve(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const StageFields& f = rows[i];
    // Only too few fields are refused; extra ones are ignored. The field count doubles as the
    // index of the first missing column: four fields report field 5 (param2).
    if (f.size() < static_cast<size_t>(kStageColumns)) {
      FillError(error, path, i, static_cast<int>(f.size()),
                "expected 6 fields, found " + std::to_string(f.size()));
      return false;
    }
    StageRow row;
    // All six are parsed before the name is looked at.
    float* const floats[] = {&row.distance, nullptr, &row.start, &row.param1, &row.param2};
    // The index into floats is also the column number for the error. The null entry skips the
    // name, and column 5 is left to the integer parse below.
    for (int c = 0; c < 5; ++c) {
      if (!floats[c]) continue;
      if (!ParseStageFloat(f[c], *floats[c])) {
        FillError(error, path, i, c, "expected a number, found " + Quoted(f[c]));
        return false;
      }
    }
    if (!ParseStageInt(f[5], row.mirror)) {
      FillError(error, path, i, 5, "expected a whole number, found " + Quoted(f[5]));
      return false;
    }
    // Copied untrimmed, so a goal name with a space beside it doesn't count as the goal.
    row.name = f[1];
    parsed.push_back(std::move(row));
  }
  // Runs once all rows have parsed, so a bad number on any line is reported before a misplaced
  // goal.
  if (!CheckGoal(parsed, path, error)) return false;
  out = std::move(parsed);
  return true;
}

bool ParseBonusTable(const StageRows& rows, std::string_view path, std::vector<StageRow>& out,
                     engine::Error* error) {
  out.clear();
  if (rows.empty()) {
    FillError(error, path, 0, -1, "the table has no rows; it needs at least the goal row");
    return false;
  }
  if (rows.size() > kMaxStageRows) {
    FillError(error, path, 0, -1,
              "the table has " + std::to_string(rows.size()) + " rows; at most " + std::to_string(kMaxStageRows));
    return false;
  }
  std::vector<StageRow> parsed;
  for (size_t i = 0; i < rows.size(); ++i) {
    const StageFields& f = rows[i];
    // Two fields are enough, and later ones may hold any text because they are never parsed.
    if (f.size() < 2) {
      FillError(error, path, i, static_cast<int>(f.size()),
                "expected at least 2 fields, found " + std::to_string(f.size()));
      return false;
    }
    StageRow row;
    if (!ParseStageFloat(f[0], row.distance)) {
      FillError(error, path, i, 0, "expected a number, found " + Quoted(f[0]));
      return false;
    }
    row.name = f[1];
    parsed.push_back(std::move(row));
  }
  if (!CheckGoal(parsed, path, error)) return false;
  out = std::move(parsed);
  return true;
}

std::string TwoDigits(int n) {
  char buffer[16];
  if (n < 0) {
    // Widened before negating, since the negative of the lowest int doesn't fit an int. Its 11
    // characters still fit the buffer.
    std::snprintf(buffer, sizeof buffer, "-%02lld", -static_cast<long long>(n));
  } else {
    std::snprintf(buffer, sizeof buffer, "%02d", n);
  }
  return buffer;
}

std::string StageTablePath(int stageNum, engine::Random& random) {
  int n = stageNum;
  // The generator is drawn from only at 31 and above. Two calls for such a stage may name
  // different tables, so a caller that needs the same one again must keep the result.
  if (n >= 31) n = random.Range(15, 30);
  return "Csv/Stage" + TwoDigits(n);
}

std::string StageLabel(bool bonusStage, int stageNum) {
  if (bonusStage) return "BONUS";
  // Only the last two digits show: stage 100 reads "STAGE 00" and 123 reads "STAGE 23".
  return "STAGE " + TwoDigits(stageNum % 100);
}

}  // namespace game
