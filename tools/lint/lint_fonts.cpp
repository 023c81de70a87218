// Making and measuring the linter's fonts through the text service.
#include "lint/lint_fonts.h"

#include "platform/text.h"

// Get keeps one heap-held LintFont per distinct request, so the pointers it hands out stay valid
// until this object is destroyed. A font that could not be made is kept too, and not asked for
// again.
LintFonts::LintFonts() : context_(Text_CreateContext()) {}

LintFonts::~LintFonts() {
  // No font may still be selected when the fonts are deleted; the context goes last.
  if (context_) Text_SelectFont(context_, nullptr);
  for (auto& [key, made] : made_) Text_DeleteFont(made->font);
  Text_DeleteContext(context_);
}

const LintFont* LintFonts::Get(int32_t height, int32_t width, int32_t weight, int32_t italic,
                               int32_t underline, const std::string& face) {
  Key key{height, width, weight, italic, underline, face};
  auto it = made_.find(key);
  if (it != made_.end()) return it->second.get();
  auto made = std::make_unique<LintFont>();
  made->font = Text_CreateFont(height, width, weight, italic, underline, face.c_str());
  for (int32_t& w : made->widths) w = 0;
  if (made->font && context_) {
    Text_SelectFont(context_, made->font);
    Text_GetCharWidths(context_, 0, 255, made->widths);
    Text_SelectFont(context_, nullptr);
  }
  return made_.emplace(key, std::move(made)).first->second.get();
}
