/*
 * Gives text boxes their text in logical order and then replaces it with the lines the box broke
 * it into. LinesOf reads those lines back for both ways of doing this: RtlText sets the text,
 * waits a frame for the layout and rewrites it from a routine, while ArabicShapedText forces the
 * layout paragraph by paragraph inside its Update. Both compare their source text, not the box's,
 * to detect a change, because the box's text is rewritten. TextToRtlText only passes text on to an
 * RtlText.
 */
#include "engine/rtl_text.h"

#include <exception>

#include "engine/log.h"

namespace engine {

namespace {

// Arabic vowel signs and Quranic annotation marks (all combining); letters are kept.
bool IsTashkeel(char32_t c) {
  // The gaps are deliberate: U+06DD and U+08E2 are format characters, U+06DE and U+06E9 symbols,
  // and U+06E5 and U+06E6 small letters, none of them combining marks, so they stay in the text.
  return (c >= 0x0610 && c <= 0x061A) || (c >= 0x064B && c <= 0x065F) || c == 0x0670 ||
         (c >= 0x06D6 && c <= 0x06DC) || (c >= 0x06DF && c <= 0x06E4) || c == 0x06E7 ||
         c == 0x06E8 || (c >= 0x06EA && c <= 0x06ED) || (c >= 0x08D3 && c <= 0x08FF && c != 0x08E2);
}

// Works on bytes, which cannot split a UTF-8 character because its multi-byte sequences hold no
// ASCII values. Text of nothing but whitespace gives an empty string.
std::string Trim(const std::string& s) {
  const char* ws = " \t\r\n";
  size_t a = s.find_first_not_of(ws);
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(ws);
  return s.substr(a, b - a + 1);
}

// The box's lines as text, top line first, each trimmed and followed by "\n". Throws when the
// box reports offsets outside its text.
std::string LinesOf(TextBox& box) {
  const std::string& t = box.text;
  std::vector<size_t> first = box.LineFirstCharacters();
  std::string out;
  for (size_t i = 0; i < first.size(); ++i) {
    size_t a = first[i];
    // A line ends where the next one starts, the last at the end of the text. With "abc def" and
    // offsets 0 and 4 the result is "abc\ndef\n".
    size_t b = i + 1 < first.size() ? first[i + 1] : t.size();
    if (a > t.size() || b < a) throw std::out_of_range("line offsets outside the text");
    out += Trim(t.substr(a, b - a));
    out += '\n';
  }
  return out;
}

}  // namespace

std::string PrepareArabicText(const std::string& text, bool showTashkeel, bool useHinduNumbers) {
  std::u32string cps = DecodeUtf8(text), out;
  out.reserve(cps.size());
  for (char32_t c : cps) {
    if (c == U'\r') continue;
    if (!showTashkeel && IsTashkeel(c)) continue;
    // The digit's value is added to U+0660, so '7' becomes U+0667.
    if (useHinduNumbers && c >= U'0' && c <= U'9') c = 0x0660 + (c - U'0');
    out.push_back(c);
  }
  return EncodeUtf8(out);
}

// ------------------------------------------------------------------------------------- RtlText

void RtlText::Awake() {
  label = GetComponent<TextBox>();
  visualString = text;
  originalString = text;
}

// Disabling a component stops its routines, so a refresh that was cut short is begun anew here.
void RtlText::OnEnable() { Restart(); }

void RtlText::Update(float) {
  if (text != originalString) Restart();
}

void RtlText::Restart() {
  // An older refresh still waiting for its frame would otherwise run alongside the new one and
  // rewrite the box a second time.
  if (refresh_) StopRoutine(refresh_);
  refresh_ = StartRoutine(Refresh());
}

Routine RtlText::Refresh() {
  if (!label) label = GetComponent<TextBox>();
  visualString = text;
  // Set before the wait, so Update sees no change while the refresh is pending. Otherwise Update
  // would restart it in each frame, ahead of the routine's turn, and the lines would never be read
  // back.
  originalString = text;
  if (label) label->text = visualString;
  if (!multiline) co_return;
  co_await NextFrame{};  // the box lays the text out in between
  TextBox* box = label.get();
  if (!box) co_return;
  try {
    box->text = Trim(LinesOf(*box));
  } catch (const std::exception& e) {
    Log::Error(std::string("RtlText on '") + name() + "': " + e.what());
    box->text = visualString;
  }
  refresh_ = 0;
}

// ------------------------------------------------------------------------------- TextToRtlText

void TextToRtlText::Awake() { rtlText = GetComponent<RtlText>(); }

void TextToRtlText::Update(float) {
  // The RtlText notices new text in its own Update, which may come only in the next frame.
  // Reporting the copy through Animating() keeps that frame from being put off as idle.
  copied_ = textToCopyFrom && rtlText && rtlText->text != textToCopyFrom->text;
  if (copied_) rtlText->text = textToCopyFrom->text;
}

// ---------------------------------------------------------------------------- ArabicShapedText

void ArabicShapedText::Awake() {
  box_ = GetComponent<TextBox>();
  OldRectTransformParents = ParentChain();
  isInitilized = false;
}

void ArabicShapedText::Start() {
  if (!box_) box_ = GetComponent<TextBox>();
  if (box_) {
    OldDeltaSize = box_->gameObject().Size();
    fixedText = box_->text;
  }
  isInitilized = true;
}

std::vector<ArabicShapedText::ParentRect> ArabicShapedText::ParentChain() const {
  std::vector<ParentRect> out;
  for (const SceneObject* p = gameObject().parent(); p; p = p->parent())
    out.push_back({p, p->Size()});
  return out;
}

bool ArabicShapedText::Unchanged() const {
  const TextBox& b = *box_;
  // The limit applies to the squared length, so size differences below 1e-5 units count as no
  // change.
  Vec2 d = b.gameObject().Size() - OldDeltaSize;
  return fixedText == OldText && b.fontSize == OldFontSize && d.SqrMagnitude() < 1e-10f &&
         b.enabled() == OldEnabled && scene().screenSize == OldScreenRect &&
         ShowTashkeel == OldShowTashkeel && UseHinduNumbers == OldUseHinduNumbers &&
         ParentChain() == OldRectTransformParents;
}

void ArabicShapedText::Update(float) {
  shapedLast_ = false;
  if (!isInitilized || !box_) return;
  if (shapeCount_ > 0 && Unchanged()) return;
  shapedLast_ = true;
  Shape();
  OldText = fixedText;
  OldFontSize = box_->fontSize;
  OldDeltaSize = box_->gameObject().Size();
  OldEnabled = box_->enabled();
  OldScreenRect = scene().screenSize;
  OldShowTashkeel = ShowTashkeel;
  OldUseHinduNumbers = UseHinduNumbers;
  OldRectTransformParents = ParentChain();
}

void ArabicShapedText::Shape() {
  ++shapeCount_;
  if (fixedText.empty()) return;
  TextBox& box = *box_;
  std::string s = PrepareArabicText(fixedText, ShowTashkeel, UseHinduNumbers);
  std::string result;
  try {
    size_t start = 0;
    // Each paragraph is laid out alone, so line breaks already in the text survive. For "ab\ncd"
    // the first round takes "ab" and sets start to 3, and the second finds no further break and
    // takes "cd".
    for (;;) {
      size_t nl = s.find('\n', start);
      box.text = s.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
      box.ForceMeshUpdate();
      result += LinesOf(box);
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
  } catch (const std::exception& e) {
    Log::Error(std::string("ArabicShapedText on '") + name() + "': " + e.what());
    box.text = s;
    return;
  }
  while (!result.empty() && result.back() == '\n') result.pop_back();
  box.text = result;
}

// ------------------------------------------------------------------------------------- helpers

void SetArabicText(TextBox& box, const std::string& text) {
  box.font = "Fonts & Materials/Changa-Bold SDF";
  auto* shaped = box.GetComponent<ArabicShapedText>();
  if (!shaped) shaped = box.gameObject().AddComponent<ArabicShapedText>();
  // Until it starts the component takes its text from the box.
  if (!shaped->isInitilized) box.text = text;
  // A started component sees in its next Update that fixedText differs from OldText and shapes
  // again. One not yet started reads the same text back from the box in Start.
  shaped->fixedText = text;
}

}  // namespace engine
