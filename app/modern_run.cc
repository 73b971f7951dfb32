#include "app/modern_run.h"

#include "app/report_lock.h"
#include "io/sites.h"
#include "layout/report_diff.h"
#include "streams/report_files.h"

namespace narrowtab {

namespace {

bool failedAt(const RunError& e, Site site) {
  constexpr uint16_t Ops = 0x0F;  // the low digit is the operation's
  return e.unit() == site.unit && (e.offset() & ~Ops) == site.offset;
}

// The directory a file is made in beside `path`.
std::string directoryOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

ModernOutcome runModernReport(FileSystem& fs, const ModernCommand& command, const std::string& report,
                              const std::string& path, const std::optional<std::string>& output) {
  ModernOutcome outcome;
  outcome.report = report;
  try {
    // The lock first: a run waiting for it holds the report open in no other
    // way, which on Windows would keep the run that has it from writing.
    const ReportLock lock(fs, path.c_str());
    if (lock.error()) throw RunError(lock.error(), sites::ModernOpenReport, FileOp::Open);
    // Standard output, a device, a FIFO or a terminal: written as a stream,
    // which cannot take bytes back.
    const bool toStandardOutput = output && *output == "-";
    const FileKind outputKind = output && !toStandardOutput ? fs.kindOf(output->c_str()) : FileKind::Absent;
    const bool streamed = toStandardOutput || outputKind == FileKind::Other || outputKind == FileKind::Pipe;
    const bool inPlace = !output || fs.sameFile(path.c_str(), output->c_str());
    // --check and --diff read as -n does and write no report.
    const bool readOnly = command.dryRun || command.check || command.diff;
    FileSource source(fs, path);
    source.rewind();
    NarrowOptions options;
    options.encoding = command.encoding;
    options.width = command.width;
    options.padding = command.padding;
    options.tabSize = command.tabSize;
    // The first round's draft (with a width, each table's first try at it)
    // is written while it is checked, in one reading; a draft that does not
    // check out is taken back and the plan made whole. Standard output cannot
    // take bytes back.
    const bool drafted = !readOnly && command.padding == 0 && command.tabSize == 0 && !streamed;
    DraftPlan draft;
    ReportPlan planned;
    const ReportPlan* plan = &planned;  // the draft's, while it stands: held once
    bool made = !drafted;
    if (drafted) draft = draftPlan(source, options.encoding, command.width);
    if (drafted && draft.planned) {
      plan = &draft.plan;
    } else {
      made = true;
      planned = planReport(source, options);
      outcome.summary = summarize(planned);
      for (const TableSummary& t : planned.tables) {
        if (command.width != 0 && t.widthAfter > command.width) outcome.tooWide.push_back(t);
      }
    }
    outcome.changes = changesReport(*plan);
    if (command.diff && outcome.changes) {
      FileSource again(fs, path);
      const RewriteOutcome shown = writeToStandardOutput(fs, [&](ByteSink& out) {
        writeDiff(source, again, *plan, {report, command.color == ModernCommand::Color::Always}, out);
        return true;
      });
      outcome.error = shown.error;
    }
    if (readOnly) return outcome;
    const ResultWriter write = [&](ByteSink& out) {
      if (!made) {
        made = true;
        if (!writeDraft(source, draft, out)) {
          draft = DraftPlan{};
          planned = planReport(source, options);
          plan = &planned;
          return false;
        }
      } else {
        writeReport(source, *plan, out);
      }
      source.close();
      return true;
    };
    RewriteOutcome done;
    if (toStandardOutput) {
      done = writeToStandardOutput(fs, write);
    } else if (!inPlace) {
      done = writeReplacing(fs, *output, write);
    } else if (changesReport(*plan)) {
      // Whether the copy back could open the report, asked once it needs a
      // change: one that cannot be written (read-only, another user's) is
      // refused before a work file is made. Its reading handle is let go
      // first (Windows shares no writing with it); the writer opens it again.
      source.close();
      FileSystem::Handle probe = 0;
      if (int err = fs.create(path.c_str(), CreateMode::Overwrite, &probe)) {
        throw RunError(err, sites::ModernOpenForCopy, FileOp::Create);
      }
      fs.close(probe);
      // The backup is whole before the report is touched; it goes again
      // where the report stays as it was.
      const std::string backup = command.backup ? path + *command.backup : "";
      if (command.backup) {
        outcome.about = report + *command.backup;
        writeBackup(fs, path, backup);
        outcome.about.clear();
      }
      done = rewriteInPlace(fs, path, write);
      if (command.backup && done.error && done.resultIn.empty()) fs.remove(backup.c_str());
    }
    if (drafted) {
      outcome.summary = summarize(*plan);
      outcome.tooWide = PageSummaries();
      for (const TableSummary& t : plan->tables) {
        if (command.width != 0 && t.widthAfter > command.width) outcome.tooWide.push_back(t);
      }
    }
    outcome.error = done.error;
    outcome.resultIn = done.resultIn;
    // The file at fault, where it is not the report.
    if (outcome.error && outcome.about.empty()) {
      if (!inPlace && !toStandardOutput) {
        outcome.about = *output;
      } else if (inPlace && failedAt(*outcome.error, sites::ModernCreateWork)) {
        outcome.about = "its directory " + directoryOf(report);
      }
    }
  } catch (const RunError& e) {
    outcome.error = e;
    outcome.missing = e.code() == ErrNoSuchFile && failedAt(e, sites::ModernOpenReport);
  }
  return outcome;
}

ModernOutcome runModernArgument(FileSystem& fs, const ModernCommand& command, const std::string& report,
                                const std::string& temporaryDirectory) {
  // A pipe by its name (<(cmd), /dev/stdin, a FIFO) is read once, as - is.
  const bool piped = report != "-" && fs.kindOf(report.c_str()) == FileKind::Pipe;
  if (report != "-" && !piped) return runModernReport(fs, command, report, report, command.output);
  ModernOutcome outcome;
  std::string copy;
  try {
    if (piped) {
      FileSystem::Handle h = 0;
      if (int err = fs.openStream(report.c_str(), &h)) throw RunError(err, sites::ModernOpenReport, FileOp::Open);
      try {
        copy = copyInput(fs, h, temporaryDirectory);
      } catch (const RunError&) {
        fs.close(h);
        throw;
      }
      fs.close(h);
    } else {
      copy = copyStandardInput(fs, temporaryDirectory);
    }
    outcome = runModernReport(fs, command, report, copy, command.output ? command.output : std::string("-"));
  } catch (const RunError& e) {
    outcome.report = report;
    outcome.error = e;
  }
  if (!copy.empty()) fs.remove(copy.c_str());
  return outcome;
}

std::string modernFailureMessage(const ModernOutcome& outcome, const std::string& errorText) {
  std::string message = "narrowtab: " + outcome.report + ": ";
  if (!outcome.about.empty()) message += outcome.about + ": ";
  message += errorText;
  if (outcome.missing) {
    // There is no report to speak of.
  } else if (outcome.resultIn.empty()) {
    message += "; the report is unchanged";
  } else {
    message += "; the complete result is in " + outcome.resultIn;
  }
  return message + "\n";
}

void widthWarnings(const std::string& report, const PageSummaries& tooWide, uint32_t width, bool tabsTried,
                   const std::function<void(std::string_view)>& write) {
  constexpr size_t Piece = size_t{64} * 1024;
  std::string text;
  for (const TableSummary& t : tooWide) {
    text += "narrowtab: " + report + ": table at line " + std::to_string(t.firstLine) + ": " +
            std::to_string(t.widthAfter) + " columns, wider than " + std::to_string(width);
    if (t.tabAt != 0)
      text += " (a tab at line " + std::to_string(t.tabLine()) +
              (tabsTried ? ": left as it is)" : ": left as it is; try --expand-tabs)");
    text += "\n";
    if (text.size() >= Piece) {
      write(text);
      text.clear();
    }
  }
  if (!text.empty()) write(text);
}

std::string summaryLine(const std::string& report, const ReportSummary& summary, bool wouldNarrow) {
  if (summary.kind == TextKind::Utf16) return report + ": no table (UTF-16 text)\n";
  if (summary.kind == TextKind::Binary) return report + ": no table (binary: a zero byte)\n";
  const std::string longLine =
      summary.longLine == 0 ? "" : "; line " + std::to_string(summary.longLine) + " is over 1 MiB, left as it is";
  const std::string tab =
      summary.tabTable == 0
          ? ""
          : "; table at line " + std::to_string(summary.tabTable) + ": a tab at line " +
                std::to_string(summary.tabLine) + ", left as it is" +
                (summary.tabsTried ? " (its box does not line up with the tabs expanded)" : " (try --expand-tabs)");
  const std::string expanded = summary.expandedTables == 0 ? ""
                               : summary.expandedTables == 1
                                   ? "; the tabs of 1 table expanded"
                                   : "; the tabs of " + std::to_string(summary.expandedTables) + " tables expanded";
  if (summary.tables == 0) return report + ": no table" + longLine + "\n";
  return report + (wouldNarrow ? ": would narrow " : ": ") + std::to_string(summary.tables) +
         (summary.tables == 1 ? " table, " : " tables, ") + std::to_string(summary.widestBefore) + " -> " +
         std::to_string(summary.widestAfter) + " columns" + expanded + tab + longLine + "\n";
}

}  // namespace narrowtab
