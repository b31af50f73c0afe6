// A document for undo tests: real tag lists and entry store that the
// history re-applies its images to, texts and files kept in plain maps, undo
// levels per document kept here, and the program-wide undo state restored
// after each test.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/status_line_fake.h"
#include "velmar/db/current_state.h"
#include "velmar/db/detail_tag_list.h"
#include "velmar/db/entry_record_list.h"
#include "velmar/db/other_rec_mgr.h"
#include "velmar/db/other_tag_list.h"
#include "velmar/db/undo_apply_target.h"
#include "velmar/db/undo_transaction_list.h"
#include "test_undo_support.h"

class TestUndoDocument : public UndoApplyTarget {
public:
    OtherRecMgr* GetOtherTagManager(int16_t tag, UndoTransactionList* history) override
    {
        return otherTags.GetMgr(tag, history);
    }
    DetailRecMgr* GetDetailTagManager(uint16_t tag, UndoTransactionList* history) override
    {
        return detailTags.GetRecMgr(tag, history);
    }
    EntryRecordList* GetUndoEntryRecordList() override { return &entries; }
    void CreateTextNoUndo(uint16_t tag, uint16_t number, const Tutorix::CharString& text) override
    {
        NoteProgress();
        texts[{tag, number}] = text.GetText();
    }
    void SaveTextNoUndo(uint16_t tag, uint16_t number, const Tutorix::CharString& text) override
    {
        NoteProgress();
        texts[{tag, number}] = text.GetText();
    }
    void DeleteTextNoUndo(uint16_t tag, uint16_t number) override
    {
        NoteProgress();
        texts.erase({tag, number});
    }
    void ReloadDocumentOptions() override { ++optionReloads; }

    OtherTagList otherTags;
    DetailTagList detailTags;
    EntryRecordList entries;
    std::map<std::pair<uint16_t, uint16_t>, std::string> texts;
    int optionReloads = 0;
    // The status bar's progress (range, position) as each text was applied.
    std::vector<std::pair<int32_t, int32_t>> textProgress;

private:
    void NoteProgress() { textProgress.emplace_back(GetStatusProgressRange(), GetStatusProgressPos()); }
};

class UndoTestBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved.Enter();
        Levels().clear();
        static const UndoDocumentServices services = {
            [](int16_t document) { return Levels()[document]; },
            [](int16_t document, uint32_t level) { Levels()[document] = level; },
            [](int16_t document) { Levels()[int16_t(-document)] = 1; },
            nullptr,
        };
        SetUndoDocumentServices(&services);
        UndoTransactionList::maxUndoLevels = 0;
    }
    void TearDown() override
    {
        SetUndoDocumentServices(nullptr);
        UndoTransactionList::maxUndoLevels = 0;
        saved.Restore();
    }

    static std::map<int16_t, uint32_t>& Levels()
    {
        static std::map<int16_t, uint32_t> levels;
        return levels;
    }

    static OTHERBLOCK Block(int16_t first)
    {
        return OTHERBLOCK{{first, 0, 0, 0, 0, int16_t(first + 1)}};
    }
    OtherRecClassicMgr* Mgr(int16_t tag) { return doc.otherTags.GetClassicMgr(tag, &history); }
    // The first word of an other record of the document; -1 when absent.
    int16_t Word(int16_t tag, uint16_t cmper, int16_t incident)
    {
        OTHERBLOCK b{};
        return Mgr(tag)->Load(cmper, 0, incident, &b, nullptr) ? b.words[0] : int16_t(-1);
    }
    int16_t CountIncidents(int16_t tag, uint16_t cmper) { return Mgr(tag)->CountIncidents(cmper, 0); }
    // One edit that appends a record with first word `first` to tag 40, cmper 1.
    uint32_t EditAppending(int16_t first)
    {
        const uint32_t number = history.Begin(100 + first, 7, nullptr, 0, nullptr);
        const OTHERBLOCK b = Block(first);
        Mgr(40)->Insert(OtherRecKey(40, 1, 0, -1), &b, &history);
        history.End(false);
        return number;
    }
    std::vector<uint32_t> Numbers() const
    {
        std::vector<uint32_t> out;
        for (int32_t i = 0; i < history.GetCount(); ++i)
            out.push_back(history.GetItems()[i].number);
        return out;
    }

    TestUndoDocument doc;
    UndoTransactionList history;

private:
    SavedUndoGlobals saved;
};
