#pragma once
// Dialog templates read from a resource script, the text form a person edits:
//
//   NAME DIALOG x, y, width, height
//   STYLE 0x90C800C4          (numbers in decimal or hex, joined by "|")
//   LANGUAGE 10, 2            (language, sublanguage)
//   CAPTION "text"
//   FONT 8, "face"
//   BEGIN
//     CONTROL "text", id, "class", style, x, y, width, height
//   END
//
// with // and /* */ comments, { } for BEGIN and END, "" for a quote inside a
// text, and "#pragma code_page(65001)" (UTF-8) or (1252) for the texts'
// encoding, 1252 when none is given. Texts are held as Windows-1252 bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kit {

namespace style {
constexpr uint32_t TabStop = 0x00010000;
constexpr uint32_t Group = 0x00020000;
constexpr uint32_t SysMenu = 0x00080000;
constexpr uint32_t Border = 0x00800000;
constexpr uint32_t Caption = 0x00C00000;
constexpr uint32_t Disabled = 0x08000000;
constexpr uint32_t Visible = 0x10000000;
constexpr uint32_t DefaultButton = 0x00000001;  // of a "BUTTON"
}  // namespace style

struct ControlTemplate {
  std::string text;
  int id = 0;
  std::string className;  // upper case: "BUTTON", "EDIT", "STATIC", ...
  uint32_t style = 0;
  int x = 0, y = 0, width = 0, height = 0;
};

struct DialogTemplate {
  std::string name;
  int x = 0, y = 0, width = 0, height = 0;
  uint32_t style = 0;
  int language = 0;  // sublanguage * 1024 + language: 2058 is Spanish (Mexico)
  std::string caption;
  int fontPoints = 0;
  std::string fontFace;
  std::vector<ControlTemplate> controls;  // in template order, the tab order
};

struct ResourceScript {
  std::vector<DialogTemplate> dialogs;
  std::string error;  // empty when the whole script was read; else "line N: ..."
};

// Reads the script. On an error the dialogs read before it are kept.
ResourceScript parseResourceScript(const std::string& text);

// The dialog template of that name (regardless of case) from the program's
// compiled-in scripts (":/res/*.rc"); none when no script holds it whole.
std::optional<DialogTemplate> findDialogTemplate(const std::string& name);

}  // namespace kit
