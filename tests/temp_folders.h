// A test fixture of temporary folders: a current folder and a configuration home under one fresh root, made
// current and named by XDG_CONFIG_HOME and HOME for the test; the process's folder and environment are put
// back and the root removed afterwards.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

class TempFolders : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "curvix-files-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    savedFolder_ = std::filesystem::current_path();
    savedConfig_ = Saved("XDG_CONFIG_HOME");
    savedHome_ = Saved("HOME");
    std::filesystem::create_directories(Current());
    std::filesystem::current_path(Current());
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    setenv("HOME", (root_ / "home").c_str(), 1);
  }
  void TearDown() override {
    std::filesystem::current_path(savedFolder_);
    Restore("XDG_CONFIG_HOME", savedConfig_);
    Restore("HOME", savedHome_);
    std::filesystem::remove_all(root_);
  }

  std::filesystem::path Current() const { return root_ / "current"; }
  // The per-user configuration folder; not made until a test or the program writes into it.
  std::filesystem::path Config() const { return root_ / "config" / "curvix"; }

  static void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::filesystem::path root_;

 private:
  static std::optional<std::string> Saved(const char* variable) {
    const char* value = std::getenv(variable);
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
  static void Restore(const char* variable, const std::optional<std::string>& value) {
    if (value) {
      setenv(variable, value->c_str(), 1);
    } else {
      unsetenv(variable);
    }
  }
  std::filesystem::path savedFolder_;
  std::optional<std::string> savedConfig_;
  std::optional<std::string> savedHome_;
};
