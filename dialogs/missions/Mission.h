#pragma once
// Missions: goals the game offers a country (take, hold or improve a
// province, discover or settle one, vassalise, destroy, ally with or marry
// into a country, drive a country out of a region), each with a deadline, a
// reward and a penalty in victory points. Missions are chosen and judged on
// the host; every machine holds the same mission objects under the same ids.
//
// The mission block of a country in scenario and saved-game files:
//   mission = { type = 0 id = { type = 4712 id = 9 }
//               date = { year = 5 month = january day = 0 }
//               vpvalue = 30 penvalue = 19 province = 112 }
// A country or region mission holds "tag" (and "region") instead of
// "province".
#include <cstdint>
#include <memory>
#include <string>

#include "dialogs/missions/MissionTable.h"
#include "engine/Date.h"
#include "engine/NamedObject.h"
#include "engine/ObjectId.h"

class CCountry;
class CDataBlock;
class CFieldReader;

// What Evaluate answers.
enum EMissionResult : int32_t {
    MISSION_OPEN = 0,
    MISSION_FAILED = 1,
    MISSION_COMPLETED = 2,
};

// A year above this marks an activated mission (its date is the deadline);
// up to it the date is the duration an offered mission will run.
constexpr int32_t kActivatedYear = 1000;
// The bounds of the texts (the terminating byte left out).
constexpr size_t kMissionTitleLength = 255;
constexpr size_t kMissionDescriptionLength = 1023;

// The reward and penalty of the type (0 for a type outside 0..10).
uint32_t MissionReward(uint32_t type);
uint32_t MissionPenalty(uint32_t type);
// The five-year duration of a new mission.
CDate MissionDuration();

class CMission : public CNamedObject, public CIdObject {
public:
    explicit CMission(uint32_t missionType) : type(missionType) {}
    ~CMission() override = default;

    // The fields after "type" up to and including the block's "}":
    // FIELD_BLOCK_END, or FIELD_END_OF_FILE when the file ends in the block.
    // A key the class does not take is reported ("Mission: unexpected
    // field") and reading goes on.
    int Read(CFieldReader& in) override;
    // Searches the world for an objective; found tells whether one was
    // found (then the texts are built).
    virtual void ChooseObjective() = 0;
    void Reset();
    // Takes the definition's objective; false when the definition is already
    // decided (Evaluate is not MISSION_OPEN), true after the texts are built.
    virtual bool InitFromDefinition(const CMissionDef& def);
    virtual void BuildTexts() = 0;
    uint32_t GetObjective() const { return objective; }
    virtual uint32_t GetRegion() const { return 0; }
    virtual int32_t Evaluate() const = 0;

    // The mission block (owned by the caller).
    CDataBlock* Write() const;
    // Each tick on the host: a decided mission executes and sends its
    // completion (189) or failure (190).
    void Update();

    bool IsActive() const { return date.year > kActivatedYear; }
    // The deadline has passed (only meaningful for an active mission).
    bool IsPassed() const;

    CCountry* owner = nullptr;
    uint32_t type = 0;
    CDate date;
    uint32_t penalty = 0;
    uint8_t found = 1;
    uint32_t reward = 0;
    std::string description;
    std::string title;
    uint32_t objective = 0;

protected:
    // Reward, penalty and date of a new mission of the current type.
    void SetTypeValues();
    // The class's own fields of the block; false for a key it does not take.
    virtual bool ReadOwnField(CFieldReader& in);
    virtual void WriteOwnFields(CDataBlock& block) const;
    // The texts of the type's keys formatted with the arguments, bounded.
    void FormatTexts(std::initializer_list<std::string> titleArgs,
                     std::initializer_list<std::string> descriptionArgs);
};

class CProvinceMission : public CMission {
public:
    using CMission::CMission;
    void ChooseObjective() override;
    void BuildTexts() override;
    int32_t Evaluate() const override;

protected:
    bool ReadOwnField(CFieldReader& in) override;
    void WriteOwnFields(CDataBlock& block) const override;
};

class CCountryMission : public CMission {
public:
    using CMission::CMission;
    void ChooseObjective() override;
    void BuildTexts() override;
    int32_t Evaluate() const override;

protected:
    bool ReadOwnField(CFieldReader& in) override;
    void WriteOwnFields(CDataBlock& block) const override;
};

class CRegionMission : public CMission {
public:
    using CMission::CMission;
    void ChooseObjective() override;
    bool InitFromDefinition(const CMissionDef& def) override;
    void BuildTexts() override;
    uint32_t GetRegion() const override { return region; }
    int32_t Evaluate() const override;

    uint32_t region = 0;

protected:
    bool ReadOwnField(CFieldReader& in) override;
    void WriteOwnFields(CDataBlock& block) const override;
};

// A new mission of the class the type selects; no id yet.
std::unique_ptr<CMission> CreateMissionOfType(uint32_t type);
// A mission with every field given, registered under the id (the region is
// taken for type 5 only).
std::unique_ptr<CMission> CreateMission(CCountry* owner, const ObjectId& id, uint32_t type,
                                        const CDate& date, uint32_t reward, uint32_t penalty,
                                        uint32_t objective, uint32_t region = 0);
// On the host: a new mission of the type for the country, from one of its
// table definitions or from the class's own search; found tells whether it
// has an objective.
std::unique_ptr<CMission> ChooseNewMission(CCountry& country, uint32_t type);
// One mission block whose "{" has been taken: the mission, or null (with a
// report) for a block without "type" first, a type outside 0..10 or a file
// that ends in the block; the block is passed over up to its "}".
std::unique_ptr<CMission> ReadMission(CCountry* country, CFieldReader& in);

// The missions of the running game, by id; each is owned here from its offer
// (or its block) until it ends.
CMission* FindMission(const ObjectId& id);
CMission* KeepMission(std::unique_ptr<CMission> mission);
void DeleteMission(const ObjectId& id);
void DeleteAllMissions();
// Frees the missions deleted so far (none of them may be running).
void ForgetRetiredMissions();
// The player's own choice among the offers (the monthly choice of a
// country played here) draws from a sequence of this machine; a game's
// start begins it anew, as a fresh program has it.
void RestartMissionChoices();
// The mission's values lie within their ranges: type 0..10, a province
// 1..1472, a country 0..98, a region of the table; false with the reason.
bool IsValidMission(const CMission& mission, std::string& why);
