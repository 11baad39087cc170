#pragma once
// Answers the prompts of the library and icon commands as a test tells it and keeps
// what was asked and shown.
#include "app/LibraryCommands.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class TScriptedPrompts : public TLibraryPrompts {
public:
    TAnswer Ask(const std::string& question) override
    {
        questions.push_back(question);
        return answer;
    }
    std::optional<TSaveChoice> ChooseSaveName() override
    {
        ++saveDialogs;
        if (saveName.empty())
            return std::nullopt;
        return TSaveChoice{saveName, false, {}};
    }
    std::optional<std::filesystem::path> ChooseOpenName(const std::string&) override { return std::nullopt; }
    void Show(const std::string& text) override { shown.push_back(text); }
    void ClearEditor() override
    {
        ++editorCleared;
        if (onClearEditor)
            onClearEditor();
    }
    std::optional<TConvertChoice> ConvertImage(const std::string&, TBitmap&) override { return converted; }

    TAnswer answer = aNo;
    std::filesystem::path saveName;
    std::optional<TConvertChoice> converted; // none: the dialog is cancelled
    std::function<void()> onClearEditor;
    int saveDialogs = 0, editorCleared = 0;
    std::vector<std::string> questions, shown;
};
