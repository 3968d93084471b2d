// The serving mini-game of the story controller: the event player, the customer and serving
// routines, orders taken by taps and the dishes handed over by the cook.
#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "engine/base/PathPart.h"
#include "engine/base/Random.h"
#include "engine/base/TextCase.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Transform.h"

#include "core/DebugPanel/DebugPanel.h"
#include "story/Camera/CameraManager.h"
#include "story/Characters/CharacterBundles.h"
#include "story/Characters/CharacterController.h"
#include "story/Characters/CharacterSitPlace.h"
#include "story/Characters/FoodCalloutAnimator.h"
#include "story/Controller/GameFlowManager.h"
#include "story/UI/UIManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <utility>

namespace {

// Kind passed to both `StartPlayer` and `Report`, together with the event id. It is one of the
// values listed at `PlayerRun::kind`.
const char* const kServingKind = "serving";
const char* const kStayingCustomer = "Nella"; // the one customer who stays after the meal
constexpr float kSnapDegrees = 5.0f;          // a seated customer is turned to its seat beyond this
constexpr float kCameraFollowTime = 4.0f;
constexpr float kCameraZoom = 5.0f;
constexpr float kCameraZoomTime = 1.0f;

UIManager* Screen() { return UIManager::instance.Get(); }

// Lower-cases both sides, so a row that says "anna" finds the object "Anna". Not used by
// `OnFoodItemClickedFromChefTable` or the `kStayingCustomer` test, which compare names exactly.
bool SameName(std::string_view a, std::string_view b) { return engine::LowerCase(a) == engine::LowerCase(b); }

/// Every behaviour of type T in the loaded scenes, inactive objects included.
template <class T>
std::vector<T*> SceneComponents() {
    // The result holds raw pointers, so use it within the current step and do not keep it across a
    // `co_yield`. Objects already marked for destruction are left out, though they are still in
    // the hierarchy.
    std::vector<T*> out;
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
        for (T* found : root->GetComponentsInChildren<T>(true))
            if (!found->gameObject().IsDestroying())
                out.push_back(found);
    return out;
}

/// A live character of the scene named `name` (letter case ignored); null when none.
CharacterController* SceneCharacter(std::string_view name) {
    // With several characters of the same name the first one found in root order wins.
    for (CharacterController* character : SceneComponents<CharacterController>())
        if (SameName(character->gameObject().GetName(), name))
            return character;
    return nullptr;
}

/// Whether some scene object, inactive ones included, is named `name` (letter case ignored).
bool SceneObjectNamed(std::string_view name) {
    // A full walk of the scene. It serves to tell a missing locator from one that exists but
    // carries no `CharacterSitPlace`.
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
        for (engine::Transform* t : root->GetComponentsInChildren<engine::Transform>(true))
            if (SameName(t->gameObject().GetName(), name))
                return true;
    return false;
}

/// The patience in seconds; text that is not a finite number counts as 0.
float PatienceOf(const std::string& timeLimit) {
    // "45" gives 45, while "abc" and "inf" give 0. A negative number is finite and passes through
    // unchanged.
    const std::optional<float> value = engine::ParseFloat(timeLimit);
    return value && std::isfinite(*value) ? *value : 0.0f;
}

/// Every frame one programmed camera step toward the target until the camera stops.
engine::Routine FollowWithCamera(engine::Ref<engine::Transform> target, float duration) {
    // Manager and target are looked up again on each pass because either may be gone after a
    // frame. `isMovingToPoint` is read after `Follow`, so at least one step is made even if the
    // camera stood still before.
    while (true) {
        CameraManager* manager = CameraManager::instance.Get();
        engine::Transform* t = target.Get();
        if (!manager || !t)
            co_return;
        manager->Follow(t->position(), duration, false);
        if (!manager->isMovingToPoint)
            co_return;
        co_yield engine::Yield();
    }
}

// Keeps the order of the remaining entries, which matters because the lists are queues served from
// the front. Call it before dereferencing entries.
template <class T>
void DropDestroyed(std::vector<engine::Ref<T>>& list) {
    std::erase_if(list, [](const engine::Ref<T>& ref) { return !ref.IsValid(); });
}

} // namespace

// --- Starting ---

void GameFlowManager::StartTimeManagementPlayer(const std::string& id) {
    // The played flag is not tested here. The player tests it itself when it runs, so starting an
    // event already played simply ends.
    StartPlayer(kServingKind, id, TimeManagementPlayer(id));
}

void GameFlowManager::RegisterServingCommands() {
    if (!ZLTGameData)
        return;
    // An event has one row per customer, so the set reduces its rows to one command: three rows
    // with the same `FormatedId` give one entry.
    std::set<std::string> ids;
    for (const ZLTData::Final::TimeManagement& row : ZLTGameData->TimeManagements)
        ids.insert(row.FormatedId);
    const engine::Ref<engine::Object> self(this);
    // The command captures only the id and looks up `instance` when pressed, so it does nothing
    // once the controller is gone.
    for (const std::string& id : ids)
        DebugPanel::AddDevelopmentDelegate("Serving " + id, self, [id] {
            if (GameFlowManager* flow = instance.Get())
                flow->StartTimeManagementPlayer(id);
        });
}

// --- Bookkeeping of the rows ---

int GameFlowManager::WaitedServingRows() const {
    // A skipped row never gets a customer and so never a result; counting it would keep the event
    // from ending. With four rows and one skipped, the event waits for three results.
    return static_cast<int>(
        std::count_if(ServingRows.begin(), ServingRows.end(), [](const ServingRow& r) { return !r.skipped; }));
}

// Uses the same filter as `WaitedServingRows`, so the two counts can be compared directly: the
// event is over when they are equal.
int GameFlowManager::ServingResults() const {
    return static_cast<int>(std::count_if(ServingRows.begin(), ServingRows.end(),
                                          [](const ServingRow& r) { return !r.skipped && r.result; }));
}

// Matches by component, not by name, and fills only a row still without a result, so a first
// result is never overwritten. The customer must be live: a row whose reference is empty also
// reads as null.
void GameFlowManager::RecordServingResult(const CharacterController* customer, int result) {
    for (ServingRow& r : ServingRows)
        if (!r.skipped && !r.result && r.customer.Get() == customer) {
            r.result = result;
            return;
        }
}

// A destroyed customer can no longer finish its order, so its row is failed here; otherwise the
// loops of `TimeManagementPlayer` would wait for it forever. `made` keeps out rows whose customer
// is still to be created, since their reference is empty too.
void GameFlowManager::RecordDestroyedCustomers() {
    for (ServingRow& r : ServingRows)
        if (!r.skipped && r.made && !r.result && (!r.customer.IsValid() || r.customer->gameObject().IsDestroying())) {
            engine::Log::Warning("TimeManagementPlayer: the customer " + engine::QuoteForLog(r.row.Person) +
                                 " of serving event " + currentTimeManagementID +
                                 " was destroyed before its order ended");
            r.result = kFailedOrder;
        }
}

// The first row's `Chef` counts for the whole event; the field is not read from later rows. The
// scene is searched on each call, so hold the result in a `Ref` if it must outlast the current
// step.
CharacterController* GameFlowManager::ServingCook() const {
    if (!IsTimeManagementActive || ServingRows.empty())
        return nullptr;
    const std::string& chef = ServingRows.front().row.Chef;
    return chef.empty() ? nullptr : SceneCharacter(chef);
}

// --- The event player ---

engine::Routine GameFlowManager::TimeManagementPlayer(std::string TimeManagementId) {
    // Runs in phases: popup, seating, wait for the first ready customer, cook loop, result card,
    // clean-up. The customers' routines run beside it on the controller and report back through
    // `CustomersInTM` and the rows' results. After each yield the event may have been cleared or
    // the screen may be gone, so both are checked again where they matter.
    const std::string kind = kServingKind;
    const std::string id = TimeManagementId;
    if (GetTMEventPlayed(id))
        co_return;
    if (!Screen()) {
        engine::Log::Error("TimeManagementPlayer: no story screen to play serving event " + id);
        co_return;
    }
    if (IsTimeManagementActive) {
        engine::Log::Error("TimeManagementPlayer: serving event " + currentTimeManagementID +
                           " is still running; event " + id + " does not start");
        co_return;
    }
    currentTimeManagementID = id;
    Screen()->ShowHideDialoguePanel(false);
    Screen()->HideGamePlayUI();
    Screen()->ShowTMStartPopup();
    // `Screen()` is asked anew on each pass, since the story screen can disappear while the popup
    // is open.
    while (Screen() && Screen()->TMStartPopupShown) {
        const double waiting = kServingWaitReport;
        Report(kind, id, waiting);
        co_yield waiting;
    }
    if (!Screen()) {
        engine::Log::Warning("TimeManagementPlayer: the story screen went away before serving event " + id +
                             " started");
        co_return;
    }

    // The rows and results of the last event stay readable until this point. The new rows are
    // copies, so seating and scoring do not go back to the story data.
    CustomersServed.clear();
    ServingRows.clear();
    if (const ZLTData::ZLT_Data* data = Data())
        for (const ZLTData::Final::TimeManagement& row : data->TimeManagements)
            if (row.FormatedId == id)
                ServingRows.push_back(ServingRow{row, {}, false, false, std::nullopt});
    TimeManagementCustomerQuoue.clear();
    CustomerWaitingOrderReady.clear();
    CustomerWithOrderServeQuoue.clear();
    // Ends before the event becomes active and without setting the played flag.
    if (ServingRows.empty()) {
        engine::Log::Warning("No Customers in this Cutscene..");
        co_return;
    }
    // Must be set before the first customer is started: `SitAndGetReadyToOrder` ends at once, and
    // `ServingCook` returns null, while this is false.
    IsTimeManagementActive = true;
    CustomersInTM.clear();

    // Seating: one customer per step. The rows stay put while the event runs; leaving for the
    // match-three scene clears them, which ends the player at its next step.
    const std::size_t rowCount = ServingRows.size();
    for (std::size_t i = 0; i < rowCount; ++i) {
        if (!IsTimeManagementActive || ServingRows.size() != rowCount)
            break;
        // A copy, because the yields below give other code the chance to clear `ServingRows`,
        // which would leave a reference dangling.
        const ZLTData::Final::TimeManagement row = ServingRows[i].row;
        // Orders are found by customer name and results by customer, so one character cannot hold
        // two rows. For Anna, Bob, anna the third row is skipped. Only earlier rows that were kept
        // count: if the first Anna could not be made, the later row gets its own try.
        bool repeated = false;
        for (std::size_t j = 0; j < i; ++j)
            repeated = repeated || (!ServingRows[j].skipped && SameName(ServingRows[j].row.Person, row.Person));
        if (repeated) {
            engine::Log::Error("TimeManagementPlayer: serving event " + id + " lists " +
                               engine::QuoteForLog(row.Person) + " again in row " + std::to_string(row.Id) +
                               "; the row is left out");
            ServingRows[i].skipped = true;
            continue;
        }
        // A character already present is reused, first through `CharacterBundles`, then by a
        // search of the whole scene. Only when both find nothing is a new one created.
        engine::GameObject* customer = CharacterBundles::GetCharacter(*this, row.Person);
        if (!customer)
            if (CharacterController* present = SceneCharacter(row.Person))
                customer = &present->gameObject();
        engine::Ref<engine::GameObject> made(customer);
        if (!customer) {
            // Shared between this player and the creating routine, so it stays valid whichever of
            // them ends first.
            auto result = std::make_shared<CharacterBundles::Made>();
            StartCoroutine(CharacterBundles::CreateCaracter(engine::Ref<GameFlowManager>(this), row.Person,
                                                            row.SpawnLocator, result));
            while (!result->done) {
                const double waiting = kServingWaitReport;
                Report(kind, id, waiting);
                co_yield waiting;
            }
            made = result->character;
            // Creation may have taken many frames. Without this check, `ServingRows[i]` below
            // could index a cleared list.
            if (!IsTimeManagementActive || ServingRows.size() != rowCount)
                break;
        }
        // Both a failed creation and an object without a `CharacterController` skip the row; only
        // the second is logged here.
        CharacterController* controller = made ? made->GetComponent<CharacterController>() : nullptr;
        if (!controller) {
            if (made)
                engine::Log::Error("TimeManagementPlayer: " + engine::QuoteForLog(row.Person) +
                                   " is no story character; row " + std::to_string(row.Id) + " is left out");
            ServingRows[i].skipped = true;
            continue;
        }
        ServingRows[i].customer = engine::Ref<CharacterController>(controller);
        ServingRows[i].made = true;
        // Not awaited: this customer walks and sits while the loop goes on to the next row.
        StartCoroutine(SitAndGetReadyToOrder(made, row));
        const double seated = kServingSeatReport;
        Report(kind, id, seated);
        co_yield seated;
    }

    // Released by the first customer ready to order. The result count also ends the wait when no
    // customer will ever be ready, for example when all were destroyed. With every row skipped
    // both counts are 0, and this loop and the cook loop are passed over.
    while (IsTimeManagementActive && CustomersInTM.empty() && ServingResults() < WaitedServingRows()) {
        RecordDestroyedCustomers();
        const double waiting = kServingWaitReport;
        Report(kind, id, waiting);
        co_yield waiting;
    }
    // Empties the handle so that the first order below starts a serving routine for this event and
    // its cook.
    servingRoutien = {};

    // The cook loop: the oldest order goes to the cook, whose dish the player hands over.
    while (IsTimeManagementActive && ServingResults() < WaitedServingRows()) {
        RecordDestroyedCustomers();
        DropDestroyed(TimeManagementCustomerQuoue);
        // Moves at most one order per pass. No yield lies between setting and clearing `ChefBusy`,
        // so it does not hold back the next pass, and several dishes can be in preparation at
        // once.
        if (!TimeManagementCustomerQuoue.empty() && !ChefBusy) {
            ChefBusy = true;
            const engine::Ref<CharacterController> next = TimeManagementCustomerQuoue.front();
            TimeManagementCustomerQuoue.erase(TimeManagementCustomerQuoue.begin());
            CharacterController* cook = ServingCook();
            if (cook)
                if (engine::GameObject* callout = cook->CookingCallout.Get()) {
                    callout->SetActive(true);
                    callout->SetActive(false);
                }
            CustomerWaitingOrderReady.push_back(next);
            // One serving routine handles all dishes. It is started with the first order and keeps
            // the cook found at that moment, which may be null.
            if (!servingRoutien.IsRunning())
                servingRoutien = StartCoroutine(ServeFoodParallel(id, engine::Ref<CharacterController>(cook)));
            ChefBusy = false;
        }
        const double running = kServingRunReport;
        Report(kind, id, running);
        co_yield running;
    }
    if (!IsTimeManagementActive) {
        engine::Log::Warning("TimeManagementPlayer: serving event " + id + " was cleared before it ended");
        co_return;
    }

    // Served rows hold a mood of 0 or more, failed ones -25. Results of 80, 60 and -25 give
    // `served` 2, `left` 1 and `score` 140 for the card, while `sum`, 115, goes only to the log.
    int sum = 0, served = 0, left = 0, score = 0;
    for (const ServingRow& r : ServingRows) {
        if (r.skipped || !r.result)
            continue;
        sum += *r.result;
        if (*r.result >= 0) {
            ++served;
            score += *r.result;
        } else {
            ++left;
        }
    }
    engine::Log::Info("TM_REWARD: " + std::to_string(sum));
    // Set before the card is opened, because the card's callback clears it; set afterwards, it
    // could undo a close that had already happened and keep the loop below waiting.
    TmRewardPopup = true;
    if (UIManager* ui = Screen()) {
        const engine::Ref<GameFlowManager> self(this);
        ui->ShowTimeManagmentRewards(served, left, score, [self] {
            if (GameFlowManager* flow = self.Get())
                flow->TmRewardPopup = false;
        });
    }
    while (TmRewardPopup && Screen()) {
        const double shown = kServingResultReport;
        Report(kind, id, shown);
        co_yield shown;
    }
    // Still set means the loop ended because the screen went away, not because the card was
    // closed. The event is cleared without its played flag, so it can be started again.
    if (TmRewardPopup) {
        engine::Log::Warning("TimeManagementPlayer: the story screen went away before the result of serving event " +
                             id + " was closed");
        ClearVariables();
        co_return;
    }
    TimeManagementCustomerQuoue.clear();
    CustomerWaitingOrderReady.clear();
    CustomerWithOrderServeQuoue.clear();
    CustomersInTM.clear();
    CustomersServed.clear();
    // Also ends `ServeFoodParallel` and any seating routine still running, at their next check.
    // `ServingRows` is kept, so the results can still be read.
    IsTimeManagementActive = false;
    SetTMEventPlayed(id, 1);
    // The last two reports come after the played flag is set, so whoever sees them can already
    // rely on it.
    const double finished = kServingResultReport;
    Report(kind, id, finished);
    co_yield finished;
    const double end = kServingEndReport;
    Report(kind, id, end);
    co_yield end;
}

// --- One customer ---

engine::Routine GameFlowManager::SitAndGetReadyToOrder(engine::Ref<engine::GameObject> characterObj,
                                                       ZLTData::Final::TimeManagement item) {
    co_yield engine::Yield();
    // Resolved only after the first yield, so a character destroyed in that frame ends the routine
    // here.
    engine::GameObject* go = characterObj.Get();
    CharacterController* first = go ? go->GetComponent<CharacterController>() : nullptr;
    if (!first || !IsTimeManagementActive)
        co_return;
    const engine::Ref<CharacterController> customer(first);
    // Each wait may outlive the customer or the event: both are checked after every one.
    const auto gone = [this, customer] { return !customer.IsValid() || !IsTimeManagementActive; };

    // A missing or full table does not end the routine. `found` stays null, the walk, sitting,
    // reading and hand-raising are passed over, and the customer goes straight to its demand.
    CharacterSitPlace* found = nullptr;
    for (CharacterSitPlace* table : SceneComponents<CharacterSitPlace>())
        if (SameName(table->Id, item.SitLocator)) {
            found = table;
            break;
        }
    if (!found)
        engine::Log::Error(SceneObjectNamed(item.SitLocator) ? "characterSitPlace not found."
                                                             : "SitLocator not found.");
    else if (!found->HasMorePlace()) {
        engine::Log::Error("SitPlace is FULL.");
        found = nullptr;
    }
    const engine::Ref<CharacterSitPlace> table(found);
    if (found) {
        // No yield lies between `HasMorePlace` and this call, so no other customer's routine can
        // take the last seat in between.
        CharacterSitPlace::SitPlace* seat = found->AcceptHabitant(*customer, item);
        // The seat is kept as an index because the raw pointer may not survive the waits below. A
        // pointer to the third seat gives 2.
        const std::size_t seatIndex = static_cast<std::size_t>(seat - found->SitPlaces.data());
        const engine::Ref<engine::Transform> holder = seat->RefHolder;
        customer->WalkToPoint(holder.Get(), false);
        while (!gone() && customer->isWalkingGameLogic)
            co_yield engine::Yield();
        if (gone())
            co_return;
        co_yield engine::WaitForSeconds(2.01f);
        if (gone())
            co_return;
        // The position is set once, but the rotation is checked again each frame until it holds. A
        // customer 12 degrees off is turned and checked in the next frame; one 4 degrees off is
        // left as it is.
        if (engine::Transform* place = holder.Get()) {
            customer->transform().SetPosition(place->position());
            while (!gone() && holder.IsValid() &&
                   engine::Quat::Angle(customer->transform().rotation(), holder->rotation()) > kSnapDegrees) {
                customer->transform().SetRotation(holder->rotation());
                co_yield engine::Yield();
            }
            if (gone())
                co_return;
        }
        // Table and index are checked again, since the table may have been destroyed or its seats
        // changed during the walk.
        if (CharacterSitPlace* still = table.Get(); still && seatIndex < still->SitPlaces.size())
            still->MakeHabitantSit(*customer, item, still->SitPlaces[seatIndex]);
        co_yield engine::WaitForSeconds(5.0f);
        if (gone())
            co_return;
        if (engine::Animator* animator = customer->m_Animator.Get()) {
            animator->SetBool("ReadingRecipie", true);
            // The customer reads for 5.01 seconds plus the random extra, or exactly 5.01 when
            // `ServingRandomWaits` is off.
            const int extra = ServingRandomWaits ? engine::Random::Range(0, 6) : 0;
            co_yield engine::WaitForSeconds(5.01f + static_cast<float>(extra));
            if (gone())
                co_return;
            if (engine::Animator* still = customer->m_Animator.Get()) {
                still->SetBool("ReadingRecipie", false);
                still->SetBool("HandRaise", true);
            }
            co_yield engine::WaitForSeconds(1.01f);
            if (gone())
                co_return;
        }
    }

    // Copied so that the patience callback can name the customer without holding on to it.
    const std::string customerName = customer->gameObject().GetName();
    if (FoodCalloutAnimator* ring = customer->OrderWaitingLoader.Get()) {
        const engine::Ref<GameFlowManager> self(this);
        // Running out of patience takes the same path as handing over a dish, with `OrderServed`
        // false.
        ring->ResetTime(PatienceOf(item.TimeLimit), [self, customerName] {
            if (GameFlowManager* flow = self.Get())
                flow->OnFoodItemClickedFromChefTable(customerName, false);
        });
        ring->SetEnabled(false); // it runs once the order is taken
    }
    customer->TimeManagementInfo = item;
    // Null when no seat was found; `OrderServedOrFailed` then has no seat to free.
    customer->characterSitPlace = table;
    customer->ClearCallouts();
    // This entry releases the player's wait for a first ready customer.
    CustomersInTM.push_back(customer);
    // The list only grows while the event runs, so the camera moves and zooms for the first ready
    // customer and not for later ones.
    if (CustomersInTM.size() == 1) {
        StartCoroutine(FollowWithCamera(engine::Ref<engine::Transform>(customer->transform()), kCameraFollowTime));
        if (CameraManager* camera = CameraManager::instance.Get())
            camera->ZoomTo(kCameraZoom, kCameraZoomTime);
    }
    customer->SetupForFoodDemand(item.Demand);
}

// --- Orders ---

void GameFlowManager::TakeOrder(CharacterController& customer) {
    // An active demand callout is what marks a customer as ready to order; a tap at any other time
    // is ignored.
    const engine::GameObject* demand = customer.FoodDemandCallout.Get();
    if (!demand || !demand->activeSelf())
        return;
    // Keeps further taps from landing on this customer, so its order is not queued twice.
    if (engine::Collider* collider = customer.GetComponent<engine::Collider>())
        collider->SetEnabled(false);
    if (engine::Animator* animator = customer.m_Animator.Get())
        animator->SetBool("HandRaise", false);
    TimeManagementCustomerQuoue.push_back(engine::Ref<CharacterController>(customer));
    customer.SetupWaitingForOrder();
}

// Reached both by the player's hand-over and by the patience callback. Whichever comes first takes
// the customer out of the list, so the other finds nothing and an order cannot end twice.
void GameFlowManager::OnFoodItemClickedFromChefTable(const std::string& OrderOwner, bool OrderServed) {
    DropDestroyed(CustomerWaitingOrderReady);
    const auto waiting = std::find_if(
        CustomerWaitingOrderReady.begin(), CustomerWaitingOrderReady.end(),
        [&OrderOwner](const engine::Ref<CharacterController>& c) { return c->gameObject().GetName() == OrderOwner; });
    if (waiting == CustomerWaitingOrderReady.end())
        return;
    // Copied first, because `erase` invalidates the iterator.
    const engine::Ref<CharacterController> customer = *waiting;
    CustomerWaitingOrderReady.erase(waiting);
    if (OrderServed)
        CustomerWithOrderServeQuoue.push_back(customer);
    else
        StartCoroutine(OrderServedOrFailed(customer, false));
}

engine::Routine GameFlowManager::ServeFoodParallel(std::string /*TimeManagementId*/,
                                                   engine::Ref<CharacterController> TableMan) {
    // The cook is optional: without one, or without its animator, the dishes are still served and
    // only the animation is missing.
    const auto cooking = [&TableMan](bool value) {
        if (CharacterController* cook = TableMan.Get())
            if (engine::Animator* animator = cook->m_Animator.Get())
                animator->SetBool("Cooking", value);
    };
    while (IsTimeManagementActive) {
        DropDestroyed(CustomerWithOrderServeQuoue);
        if (!CustomerWithOrderServeQuoue.empty()) {
            const engine::Ref<CharacterController> customer = CustomerWithOrderServeQuoue.front();
            CustomerWithOrderServeQuoue.erase(CustomerWithOrderServeQuoue.begin());
            cooking(false);
            co_yield engine::WaitForSeconds(0.3f);
            if (CharacterController* cook = TableMan.Get())
                cook->HasFood(false);
            // Not awaited, so the next dish can go out while this customer eats. If the customer
            // was destroyed during the 0.3 seconds, the started routine ends at once.
            StartCoroutine(OrderServedOrFailed(customer, true));
            cooking(false);
        }
        co_yield engine::Yield();
    }
    servingRoutien = {};
}

engine::Routine GameFlowManager::OrderServedOrFailed(engine::Ref<CharacterController> CustomerToBeServed,
                                                     bool OrderServed) {
    // `IsTimeManagementActive` is not tested here, so an order that has begun to end runs through,
    // and its customer leaves, even if the event is cleared meanwhile.
    const engine::Ref<CharacterController> customer = CustomerToBeServed;
    if (!customer.IsValid())
        co_return;
    const FoodCalloutAnimator* ring = customer->OrderWaitingLoader.Get();
    // Read before the callouts are cleared and before the waits, so that the mood reflects the
    // moment of serving. Without a ring the progress is 0 and the mood 100.
    const float progress = ring ? ring->progress : 0.0f;
    // In float, so that a progress of 0.2 gives 20 and not 21.
    const int mood = 100 - engine::Mathf::CeilToInt(100.0f * progress);
    customer->ClearCallouts();
    // Looked up on each use, since customer or animator may disappear during any of the waits.
    const auto animator = [&customer]() -> engine::Animator* {
        return customer.IsValid() ? customer->m_Animator.Get() : nullptr;
    };
    if (OrderServed && animator()) {
        animator()->SetBool("Eating", true);
        const int extra = ServingRandomWaits ? engine::Random::Range(0, 3) : 0;
        co_yield engine::WaitForSeconds(5.01f + static_cast<float>(extra));
        if (animator())
            animator()->SetBool("Eating", false);
    }
    co_yield engine::WaitForSeconds(2.0f);
    if (!customer.IsValid())
        co_return;
    // The seat is given back by customer, before it stands up, so it is free again well before the
    // customer leaves.
    if (CharacterSitPlace* table = customer->characterSitPlace.Get())
        table->FreeHabitant(*customer);
    if (engine::Animator* a = animator()) {
        a->applyRootMotion = true;
        a->SetBool("Sit", false);
    }
    co_yield engine::WaitForSeconds(2.5f);
    if (!customer.IsValid())
        co_return;
    if (engine::Animator* a = animator()) {
        a->SetTrigger(OrderServed ? "Clapping" : "Disappointment");
        const int extra = ServingRandomWaits ? engine::Random::Range(0, 3) : 0;
        co_yield engine::WaitForSeconds(5.0f + static_cast<float>(extra));
    } else {
        co_yield engine::WaitForSeconds(1.0f);
    }
    if (!customer.IsValid())
        co_return;
    if (engine::Animator* a = animator()) {
        // Clears a trigger the animator has not consumed, so that it cannot fire later on a
        // customer who stays.
        a->ResetTrigger("Clapping");
        a->ResetTrigger("Disappointment");
    }
    customer->OrderComplete();
    const std::string customerName = customer->gameObject().GetName();
    const int result = OrderServed ? mood : kFailedOrder;
    // The map is keyed by name and serves display; the event's end depends on the row result
    // recorded next.
    CustomersServed[customerName] = result;
    RecordServingResult(customer.Get(), result);
    // The result is recorded before the customer is destroyed; otherwise
    // `RecordDestroyedCustomers` could take the departure for a failure and book -25.
    if (customerName != kStayingCustomer) {
        engine::GameObject& leaving = customer->gameObject();
        // Removed from the list first, so that it holds no entry for a character about to be
        // destroyed.
        std::erase_if(CharactersOnScene,
                      [&leaving](const engine::Ref<engine::GameObject>& ref) { return ref.Get() == &leaving; });
        engine::Destroy(leaving);
    }
}
