// SPDX-License-Identifier: MIT
// Strings and captions: random sequences of construction, copying, assignment, concatenation,
// comparison and destruction over a few slots, in both widths, checked after every step against
// a model that holds each slot's text. The buffer counts must equal the number of slots holding
// each buffer, and every block must be gone when the slots are.
#include <wintext/caption.h>
#include <wintext/string.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "fuzz_input.h"
#include "platform/test_hooks.h"
#include "string/buffer.h"

namespace {

using wintext_fuzz::Input;

constexpr size_t kSlots = 6;
constexpr size_t kMaxText = 40;

template <class Char>
class Harness {
 public:
  using Str = wintext::BasicString<Char>;
  using Access = wintext::detail::StringAccess<Char>;
  using Units = std::vector<unsigned>;

  struct Model {
    bool null = false;
    Units text;
  };

  explicit Harness(Input& in) : in_(in) {}

  void Run() {
    const long liveAtStart = wintext_test_live_blocks();
    for (int step = 0; step < 64 && !in_.Empty(); ++step) {
      Step();
      Check();
    }
    for (auto& slot : slots_) slot.reset();
    FUZZ_CHECK(wintext_test_live_blocks() == liveAtStart);
    FUZZ_CHECK(Access::Empty()->RefCount == 1 && Access::Empty()->Length == 0);
    FUZZ_CHECK(Access::Null()->RefCount == 0 && Access::Null()->Length == 0);
  }

 private:
  static Units UnitsOf(const std::vector<Char>& terminated) {
    Units u;
    for (size_t i = 0; i + 1 < terminated.size(); ++i)
      u.push_back(static_cast<unsigned>(
          static_cast<typename std::make_unsigned<Char>::type>(terminated[i])));
    return u;
  }
  static Units UnitsOf(const Str& s) {
    Units u;
    for (unsigned i = 0; i < s.GetLength(); ++i)
      u.push_back(static_cast<unsigned>(
          static_cast<typename std::make_unsigned<Char>::type>(s.GetText()[i])));
    return u;
  }
  static int Sign(int v) { return (v > 0) - (v < 0); }
  // The order of two terminated texts: unsigned values, a proper prefix first.
  static int Order(const Units& a, const Units& b) {
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end())) return -1;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end())) return 1;
    return 0;
  }

  size_t Slot() { return in_.Byte() % kSlots; }
  // The slot's value, made empty first when the slot was destroyed.
  Str& Value(size_t i) {
    if (!slots_[i]) {
      slots_[i].reset(new Str());
      models_[i] = Model();
    }
    return *slots_[i];
  }
  void Set(size_t i, Str* made, const Model& m) {
    slots_[i].reset(made);
    models_[i] = m;
  }
  // Arms an allocation failure for the next operation when the input asks for one.
  bool MaybeFail() {
    const bool fail = (in_.Byte() & 7) == 0;
    if (fail) wintext_test_fail_allocation(1);
    armedAt_ = wintext_test_allocations();
    return fail;
  }
  // True when the armed failure hit an allocation; disarms in any case.
  bool Failed(bool armed) {
    const bool hit = armed && wintext_test_allocations() > armedAt_;
    wintext_test_fail_allocation(0);
    return hit;
  }
  static Model TextModel(const std::vector<Char>* text) {
    Model m;
    if (text == nullptr)
      m.null = true;
    else
      m.text = UnitsOf(*text);
    return m;
  }

  void Step() {
    const unsigned op = in_.Byte() % 10;
    const size_t i = Slot();
    switch (op) {
      case 0: {  // text constructor, or a null text
        const bool nullText = (in_.Byte() & 15) == 0;
        std::vector<Char> text = in_.Text<Char>(kMaxText);
        const bool armed = MaybeFail();
        Str* made = new Str(nullText ? nullptr : text.data());
        Model m = TextModel(nullText ? nullptr : &text);
        if (Failed(armed)) m = Model{true, {}};
        Set(i, made, m);
        break;
      }
      case 1: {  // copy constructor
        const size_t j = Slot();
        Str* made = new Str(Value(j));
        Set(i, made, models_[j]);
        break;
      }
      case 2: {  // assignment, self-assignment included
        const size_t j = Slot();
        Value(i) = Value(j);
        models_[i] = models_[j];
        break;
      }
      case 3: {  // concatenation of a text, maybe one inside the base's own buffer
        const size_t j = Slot();
        const Str& base = Value(j);
        const unsigned how = in_.Byte() % 4;
        std::vector<Char> text = in_.Text<Char>(kMaxText);
        const Char* tail = text.data();
        Units tailUnits = UnitsOf(text);
        if (how == 1) {
          tail = nullptr;
        } else if (how == 2) {
          const unsigned skip = base.GetLength() == 0 ? 0 : in_.Byte() % (base.GetLength() + 1);
          tail = base.GetText() + skip;
          tailUnits.assign(models_[j].text.begin() + skip, models_[j].text.end());
        }
        const bool armed = MaybeFail();
        Str* made = new Str(base + tail);
        const bool failed = Failed(armed);
        Model m;
        if (models_[j].null || tail == nullptr || failed) {
          m.null = true;
        } else {
          m.text = models_[j].text;
          m.text.insert(m.text.end(), tailUnits.begin(), tailUnits.end());
        }
        // An empty tail shares the base's buffer.
        if (!m.null && tailUnits.empty()) FUZZ_CHECK(made->GetData() == base.GetData());
        Set(i, made, m);
        break;
      }
      case 4: {  // comparison with a text, another value or the value's own text
        const size_t j = Slot();
        const unsigned how = in_.Byte() % 3;
        std::vector<Char> text = in_.Text<Char>(kMaxText);
        const Str& a = Value(i);
        int got, want;
        if (how == 0) {
          got = a.Compare(text.data());
          want = Order(models_[i].text, UnitsOf(text));
        } else if (how == 1) {
          got = a.Compare(Value(j));
          want = Order(models_[i].text, models_[j].text);
        } else {
          got = a.Compare(a.GetText());
          want = 0;
        }
        FUZZ_CHECK(got == -1 || got == 0 || got == 1);
        FUZZ_CHECK(got == want);
        FUZZ_CHECK((a == text.data()) == (Order(models_[i].text, UnitsOf(text)) == 0));
        FUZZ_CHECK((a < Value(j)) == (Order(models_[i].text, models_[j].text) < 0));
        break;
      }
      case 5:  // destruction
        slots_[i].reset();
        break;
      case 6: {  // caption
        std::vector<Char> first = in_.Text<Char>(kMaxText);
        std::vector<Char> second = in_.Text<Char>(kMaxText);
        const bool same = (in_.Byte() & 3) == 0;
        if (same) second = first;
        const bool armed = MaybeFail();
        Str* made =
            new wintext::BasicWinCaption<Char>(first.data(), same ? first.data() : second.data());
        Model m;
        if (Failed(armed)) {
          m.null = true;
        } else {
          m.text = UnitsOf(first);
          m.text.push_back(' ');
          m.text.push_back('-');
          m.text.push_back(' ');
          const Units b = UnitsOf(second);
          m.text.insert(m.text.end(), b.begin(), b.end());
        }
        Set(i, made, m);
        break;
      }
      case 7: {  // AssignText from a text, a null text, or the value's own tail
        Str& s = Value(i);
        const unsigned how = in_.Byte() % 3;
        std::vector<Char> text = in_.Text<Char>(kMaxText);
        const Char* source = text.data();
        Model m = TextModel(&text);
        if (how == 1) {
          source = nullptr;
          m = Model{true, {}};
        } else if (how == 2) {
          const unsigned skip = s.GetLength() == 0 ? 0 : in_.Byte() % (s.GetLength() + 1);
          source = s.GetText() + skip;
          m = Model{false, Units(models_[i].text.begin() + skip, models_[i].text.end())};
        }
        const bool armed = MaybeFail();
        Access::AssignText(s, source);
        if (Failed(armed)) m = Model{true, {}};
        models_[i] = m;
        break;
      }
      case 8: {  // move construction and swap
        const size_t j = Slot();
        Str moved(std::move(Value(j)));
        Model mj = models_[j];
        models_[j] = Model();  // the source is left empty
        Value(i).swap(moved);
        std::swap(models_[i], mj);
        // moved now holds slot i's old value and goes out of scope here.
        break;
      }
      default: {  // the sized constructor, filled by its maker
        const unsigned n = in_.Byte() % 20;
        const bool armed = MaybeFail();
        Str sized = Access::Sized(n);
        Model m;
        if (Failed(armed)) {
          m.null = true;
        } else {
          FUZZ_CHECK(sized.GetLength() == n);
          for (unsigned k = 0; k < n; ++k) {
            FUZZ_CHECK(sized.GetText()[k] == 0);
            Access::MutableText(sized)[k] = static_cast<Char>('a' + k);
            m.text.push_back('a' + k);
          }
          FUZZ_CHECK(sized.GetText()[n] == 0);
        }
        Set(i, new Str(sized), m);
        break;
      }
    }
  }

  void Check() {
    std::map<const void*, int> holders;
    for (size_t i = 0; i < kSlots; ++i) {
      if (!slots_[i]) continue;
      const Str& s = *slots_[i];
      const Model& m = models_[i];
      FUZZ_CHECK(s.GetData() != nullptr);
      FUZZ_CHECK(s.IsNull() == m.null);
      if (m.null) FUZZ_CHECK(s.GetData() == Access::Null());
      FUZZ_CHECK(UnitsOf(s) == m.text);
      FUZZ_CHECK(s.GetText()[s.GetLength()] == 0);
      if (s.GetLength() == 0) {
        FUZZ_CHECK(s.GetData() == Access::Empty() || s.GetData() == Access::Null());
      } else {
        ++holders[s.GetData()];
      }
    }
    for (const auto& h : holders)
      FUZZ_CHECK(static_cast<const wintext::BasicStringData<Char>*>(h.first)->RefCount == h.second);
  }

  Input& in_;
  std::unique_ptr<Str> slots_[kSlots];
  Model models_[kSlots];
  unsigned long armedAt_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    Input in(data, size);
    Harness<char>(in).Run();
  }
  {
    Input in(data, size);
    Harness<unsigned short>(in).Run();
  }
  return 0;
}
