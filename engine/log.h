// The developer log: lines go to stderr and, once a file is opened, to the log file.
// Tests can capture lines to check the tagged messages of the UI shell.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Log {
 public:
  enum class Level { Info, Warning, Error };
  static void Info(const std::string& line) { Write(Level::Info, line); }
  static void Warning(const std::string& line) { Write(Level::Warning, line); }
  static void Error(const std::string& line) { Write(Level::Error, line); }
  static void Write(Level level, const std::string& line);

  // Appends every later line to this file (created with its folders). False when it cannot.
  static bool OpenFile(const std::string& path);
  static void CloseFile();
  // Lines below this level are not written to stderr (the file gets every line).
  static void SetConsoleLevel(Level level);
  // No line reaches stderr while quiet (a fuzzer runs a reader millions of times); the file and
  // the captures still get every line.
  static void SetConsoleQuiet(bool quiet);

  // Keeps every line written while it lives; for tests.
  class Capture {
   public:
    Capture();
    ~Capture();
    const std::vector<std::string>& lines() const { return lines_; }
    bool Contains(const std::string& text) const;

   private:
    friend class Log;
    std::vector<std::string> lines_;
  };
};

}  // namespace engine
