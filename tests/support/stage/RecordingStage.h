#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/objects/Container.h"
#include "host/Types.h"
#include "tests/support/stage/TestStage.h"

#include <string>
#include <vector>

// A container that keeps the commands handed to it, and the chat lines.
class RecordingChild : public engine::Container
{
public:
    int OnEvent(const engine::EngineEvent& event) override;

    struct Received
    {
        std::string child;
        u32 nCode = 0;
        uintptr_t p1 = 0;
        bool operator==(const Received&) const = default;
    };

    std::string name;
    std::vector<Received>* pLog = nullptr;
    std::vector<std::string> chat;
};

// A stage whose children are recording containers ("play" and "panel"), either of them left
// out on request.
class RecordingStage : public TestStage
{
public:
    RecordingStage(bool bPlayArea, bool bSidePanel, TestStageOptions options = {{}, false, true});

    void CreateChildren() override;
    // The codes the child named was handed, in order.
    [[nodiscard]] std::vector<u32> CodesOf(const std::string& child) const;

    RecordingChild* pPanelChild = nullptr;
    RecordingChild* pPlayChild = nullptr;
    // What both children were handed, in the order they got it.
    std::vector<RecordingChild::Received> log;

private:
    bool m_bPlay;
    bool m_bPanel;
};
