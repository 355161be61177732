/*
 * ParamSetMarks reads the effect data first, then each mic input, each music input and each
 * output. It hands every input to CollectInputMarks and every EQ bank to CollectBankMarks, and
 * both append names prefixed with their owner. Marks come out in that walk order, so a test
 * comparing whole lists must expect effect marks before mic, music and output marks.
 */
#pragma once

// Lists every changed flag that is set anywhere in a parameter set, by name ("out3.general",
// "music0.band5", "effect.echo", ...), so that a test can state exactly which marks it expects.

#include "KTV_Data.h"

#include <string>
#include <vector>

inline void CollectBankMarks(const CKTVEQ& eq, const std::string& owner,
                             std::vector<std::string>& marks) {
    // The band number is the position in the EQ as GetAt sees it: with bands 0 and 5 changed, the
    // marks are owner.band0 then owner.band5.
    for (int i = 0; i < eq.GetSize(); ++i)
        if (eq.GetAt(i)->IsChanged()) marks.push_back(owner + ".band" + std::to_string(i));
}

inline void CollectInputMarks(const CInputChannel& in, const std::string& owner,
                              std::vector<std::string>& marks) {
    // Each int flag counts as set when it is non-zero.
    const std::pair<const char*, int> flags[] = {{"level", in.GetLevelDirty()},
                                                 {"name", in.GetNameDirty()},
                                                 {"gate", in.GetGateDirty()},
                                                 {"limiter", in.GetLimiterDirty()}};
    for (const auto& [name, set] : flags)
        if (set) marks.push_back(owner + "." + name);
    CollectBankMarks(in.GetEQ(), owner, marks);
}

inline std::vector<std::string> ParamSetMarks(CKTV_Data& data) {
    std::vector<std::string> marks;
    CEffect_Data& effect = *data.GetEffectData();
    const std::pair<const char*, int> effectFlags[] = {{"name", effect.GetNameDirty()},
                                                       {"echo", effect.GetEchoDirty()},
                                                       {"reverb", effect.GetReverbDirty()}};
    for (const auto& [name, set] : effectFlags)
        if (set) marks.push_back(std::string("effect.") + name);
    CollectBankMarks(effect.GetEQ(), "effect", marks);
    // Each loop stops at the first index whose getter returns null, so a gap in the numbering
    // hides every channel after it.
    for (int i = 0; CMIC_InData* mic = data.GetMicInData(i); ++i)
        CollectInputMarks(*mic, "mic" + std::to_string(i), marks);
    for (int i = 0; CMusic_InData* music = data.GetMusicInData(i); ++i)
        CollectInputMarks(*music, "music" + std::to_string(i), marks);
    for (int j = 0; CKTV_OutData* out = data.GetOutData(j); ++j) {
        const std::string owner = "out" + std::to_string(j);
        const std::pair<const char*, int> flags[] = {
            {"name", out->IsNameDirty()},       {"general", out->IsGeneralDirty()},
            {"limiter", out->IsLimiterDirty()}, {"mixA", out->IsMixADirty()},
            {"mixB", out->IsMixBDirty()},       {"level", out->IsLevelDirty()}};
        for (const auto& [name, set] : flags)
            if (set) marks.push_back(owner + "." + name);
        CollectBankMarks(out->GetEQ(), owner, marks);
    }
    return marks;
}
