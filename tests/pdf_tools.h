// A look into PDF files through poppler's command-line tools: the page count and page size (pdfinfo) and a
// page rendered in grey at a resolution (pdftoppm). Tests skip when the tools are not installed.
#pragma once
#include <stdio.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

inline bool PdfToolsPresent() {
  return std::system("command -v pdfinfo >/dev/null 2>&1 && command -v pdftoppm >/dev/null 2>&1") == 0;
}

// Single quotes around a path for the shell.
inline std::string ShellQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

inline std::string CommandOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

struct PdfInfo {
  int pages = -1;  // -1 when pdfinfo could not read the file
  double width = 0;  // the first page, points
  double height = 0;
};

inline PdfInfo PdfInfoOf(const std::filesystem::path& path) {
  PdfInfo info;
  const std::string text = CommandOutput("pdfinfo " + ShellQuoted(path.string()) + " 2>/dev/null");
  const size_t pages = text.find("Pages:");
  if (pages != std::string::npos) info.pages = std::atoi(text.c_str() + pages + 6);
  const size_t size = text.find("Page size:");
  if (size != std::string::npos) std::sscanf(text.c_str() + size + 10, "%lf x %lf", &info.width, &info.height);
  return info;
}

// One page rendered in grey, rows from the top; empty when it could not be rendered.
struct GreyImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline GreyImage PdfRenderPage(const std::filesystem::path& pdf, int page, int dpi) {
  GreyImage image;
  const std::filesystem::path base = pdf.parent_path() / (pdf.stem().string() + "-render");
  const std::string command = "pdftoppm -gray -singlefile -r " + std::to_string(dpi) + " -f " +
                              std::to_string(page) + " -l " + std::to_string(page) + " " +
                              ShellQuoted(pdf.string()) + " " + ShellQuoted(base.string()) + " 2>/dev/null";
  if (std::system(command.c_str()) != 0) return image;
  const std::filesystem::path out = base.string() + ".pgm";
  std::ifstream in(out, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  in >> magic >> image.width >> image.height >> maxValue;
  in.get();
  if (magic != "P5" || maxValue != 255 || image.width <= 0 || image.height <= 0) return GreyImage{};
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  in.read(reinterpret_cast<char*>(image.pixels.data()), static_cast<std::streamsize>(image.pixels.size()));
  std::filesystem::remove(out);
  if (!in) return GreyImage{};
  return image;
}
