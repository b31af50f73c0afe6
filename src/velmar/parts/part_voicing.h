// The voicing state of the current part: whether any staff of the linked
// part being shown has its part voicing switched on (bit 2 of the first word
// of its other record 289). While it is on, the note-entry tools are not
// available.
#pragma once

#include <cstdint>

// The other tag of the per-part, per-staff voicing records.
constexpr uint16_t kPartVoicingTag = 289;
constexpr uint16_t kPartVoicingOnFlag = 0x0004;

// The voicing record of one staff in the current linked part: a flag word,
// two list choices and three words kept at 0. `staff` is the staff it was
// loaded for or saved under and is not stored.
class PartVoicing {
public:
    PartVoicing() = default;
    // Zeroed, then the staff's record when it has one.
    explicit PartVoicing(int16_t staffNumber);

    void Clear();
    // False (everything zero, `staff` too) when the staff has no record.
    bool Load(int16_t staffNumber);
    // Stores the record under the staff unless it is 0; takes the number in
    // any case. False when nothing was stored.
    bool SaveAs(int16_t staffNumber);
    bool Save() { return SaveAs(staff); }

    // Bits 0-1.
    uint16_t GetMode() const { return flags & 0x0003; }
    void SetMode(uint16_t mode) { flags = uint16_t((flags & ~0x0003) | (mode & 0x0003)); }
    bool IsVoicingOn() const { return (flags & kPartVoicingOnFlag) != 0; }
    void SetVoicingOn(bool on) { SetBit(kPartVoicingOnFlag, on); }
    // One of four choices kept in bits 3-5 as 0, 8, 16 or 24; any other
    // pattern reads 0, and a choice outside 0..3 leaves the field 0.
    int GetSelection() const;
    void SetSelection(int selection);
    // Five switches, index 1 to 5 in bits 6 to 10; another index reads false
    // and changes nothing.
    bool GetOption(int index) const;
    void SetOption(int index, bool on);
    bool GetFlag12() const { return (flags & 0x1000) != 0; }
    void SetFlag12(bool on) { SetBit(0x1000, on); }
    bool GetFlag13() const { return (flags & 0x2000) != 0; }
    void SetFlag13(bool on) { SetBit(0x2000, on); }
    int16_t GetValue1() const { return value1; }
    void SetValue1(int16_t value) { value1 = value; }
    int16_t GetValue2() const { return value2; }
    void SetValue2(int16_t value) { value2 = value; }

    uint16_t flags = 0;
    int16_t value1 = 0;
    int16_t value2 = 0;
    int16_t unused[3] = {};
    int16_t staff = 0;

private:
    void SetBit(uint16_t bit, bool on) { flags = on ? uint16_t(flags | bit) : uint16_t(flags & ~bit); }
};

// Recomputes the state. When it changes, a current tool that is no longer
// available gives way to the selection tool (command 33000 to the main
// window), and the playback controls are refreshed. Called after undo and
// redo, when a document window is activated and after the shown part changes.
void UpdatePartVoicingState();
bool IsPartVoicingActive();
