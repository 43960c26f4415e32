// The world model's territory algorithms: forming the territories at
// scenario start, keeping them when provinces change hands, and freeing
// them at shutdown. Land territories are listed by their owners (through
// g_provinceCountries); the sea and lake territories by the two lists here.
// The territories and their link objects are created and deleted here.
#include <algorithm>
#include <vector>

#include "net/Session.h"
#include "world/Areas.h"
#include "world/City.h"
#include "world/Province.h"
#include "world/Territory.h"

TerritoryAIHooks g_territoryAI;
CTemplateList<CTerritory> g_territories;
CTemplateList<CTerritory> g_lakeTerritories;

namespace {

// Takes at most the first neighbourCount entries, fewer when GetNeighbourTotal is smaller, and
// drops ids without a province. Growing, linking and splitting all use this walk, so the pairs
// counted when a link is raised are the ones counted when it is lowered.
std::vector<CProvince*> LeadingNeighbours(const CProvince& province) {
    std::vector<CProvince*> out;
    const int32_t count = std::min<int32_t>(province.neighbourCount, province.GetNeighbourTotal());
    for (int32_t i = 0; i < count; ++i)
        if (CProvince* other = GetProvince(province.neighbours[static_cast<size_t>(i)].id))
            out.push_back(other);
    return out;
}

// Copies the pointers so that callers can change the list while they go through the result: Merge
// takes out each province as it visits it. LinksOf does the same for links.
std::vector<CProvince*> ProvincesOf(const CTerritory& t) {
    std::vector<CProvince*> out;
    const_cast<CTerritory&>(t).GetProvinces().ForEach([&](CProvince* p) { out.push_back(p); });
    return out;
}

std::vector<CTerritoryLink*> LinksOf(const CTerritory& t) {
    std::vector<CTerritoryLink*> out;
    const_cast<CTerritory&>(t).GetLinks().ForEach([&](CTerritoryLink* l) { out.push_back(l); });
    return out;
}

// Null when there is no country or the hook is not filled; CountryAdds and CountryRemoves then do
// nothing.
CTemplateList<CLandTerritory>* TerritoryListOf(CCountry* country) {
    if (!country || !g_provinceCountries.territoryList)
        return nullptr;
    return g_provinceCountries.territoryList(*country);
}

void CountryAdds(CCountry* country, CLandTerritory* t) {
    if (CTemplateList<CLandTerritory>* list = TerritoryListOf(country))
        if (!list->Contains(t))
            list->AddTail(t);
}

void CountryRemoves(CCountry* country, CLandTerritory* t) {
    if (CTemplateList<CLandTerritory>* list = TerritoryListOf(country))
        list->Remove(t);
}

// The computer player hears of land-sea contacts and deleted land
// territories, on the host only.
void TellTouch(CTerritory& t, CTerritory& u, bool touching) {
    // Only the direction from land to sea passes. A contact is linked once in each direction, so
    // the computer player hears of it once.
    if (!IsHost() || !t.AsLand() || !u.AsSea())
        return;
    auto hook = touching ? g_territoryAI.touch : g_territoryAI.untouch;
    if (hook)
        hook(*t.AsLand(), *u.AsSea());
}

void TellDeleted(CLandTerritory& t) {
    if (IsHost() && g_territoryAI.deleted)
        g_territoryAI.deleted(t);
}

// Takes the link to t out of every territory linked from t.
void UnlinkFromOthers(CTerritory& t) {
    // Only the links pointing back at t go; t's own stay until Detach deletes them. Each is taken
    // out of its list before it is deleted, or FindLink would later read freed memory.
    for (CTerritoryLink* link : LinksOf(t)) {
        CTerritory* other = link->territory;
        if (!other || other == &t)
            continue;
        if (CTerritoryLink* back = other->FindLink(&t)) {
            other->GetLinks().Remove(back);
            delete back;
        }
    }
}

// Deletes a land territory that the owner no longer holds.
void DeleteLandTerritory(CLandTerritory* t, CCountry* owner) {
    // The order matters: unlinking reads t's own links, which Detach deletes, and the hook must be
    // told while t still exists.
    UnlinkFromOthers(*t);
    CountryRemoves(owner, t);
    TellDeleted(*t);
    t->Detach();
    delete t;
}

// Merges from into into: the provinces move over with their links; the
// owner forgets from, which is deleted.
void Merge(CLandTerritory& into, CLandTerritory* from, CCountry* owner) {
    // Each link of from passes to into with its full count, in both directions: with 2 pairs
    // between from and a sea and 3 between into and that sea, both links end at 5. A link between
    // the two merging territories is dropped, since its pairs now lie inside one territory.
    for (CTerritoryLink* link : LinksOf(*from)) {
        CTerritory* other = link->territory;
        const int32_t count = link->count;
        if (!other || other == from)
            continue;
        if (CTerritoryLink* back = other->FindLink(from)) {
            other->GetLinks().Remove(back);
            delete back;
        }
        if (other == &into)
            continue;
        AddLink(*other, into, count);
        AddLink(into, *other, count);
    }
    // The loop above removes this link when from had one to into; this catches a link that had no
    // counterpart.
    if (CTerritoryLink* link = into.FindLink(from)) {
        into.GetLinks().Remove(link);
        delete link;
    }
    for (CProvince* p : ProvincesOf(*from)) {
        // Both calls run the land overrides, so a colonisable province is uncounted in from and
        // counted in into under the same test.
        from->RemoveProvince(p);
        into.AddProvince(p);
        p->territory = &into;
    }
    CountryRemoves(owner, from);
    TellDeleted(*from);
    from->Detach();
    delete from;
}

// Moves n and, by recursion, its marked neighbours of the same owner that have no territory. When
// to and from are the same, n never left the list and only its pointer is restored; otherwise n
// changes lists, and each neighbour in another territory counts one link both ways. The pointer is
// set before the neighbours are visited, which ends the recursion.
void Reassign(CTerritory& from, CTerritory& to, CProvince& n, CCountry* owner) {
    if (&to != &from) {
        from.RemoveProvince(&n);
        to.AddProvince(&n);
    }
    n.territory = &to;
    for (CProvince* m : LeadingNeighbours(n)) {
        if (!m->territory) {
            if (m->GetOwner() == owner && owner && m->territoryWalkMark)
                Reassign(from, to, *m, owner);
        } else if (m->territory != &to && &to != &from) {
            AddLink(*m->territory, to, 1);
            AddLink(to, *m->territory, 1);
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Queries of a territory

CCountry* CTerritory::GetOwner() const {
    // Entries marked removed during a walk are passed over. The first one left answers for the
    // whole territory, which works for land because its provinces share one owner.
    CTemplateList<CProvince>::CListPosition position;
    m_provinces.GetHeadPosition(position);
    for (; position; CTemplateList<CProvince>::MoveNext(position))
        if (!position->removed)
            return position->item->GetOwner();
    return nullptr;
}

bool CTerritory::HoldsCapital() const {
    CCountry* owner = GetOwner();
    if (!owner || !g_provinceCountries.capitalOf)
        return false;
    const CProvince* capital = GetProvince(g_provinceCountries.capitalOf(*owner));
    return capital && capital->territory == this;
}

namespace {

// A province of the territory has a city that is no longer a colony.
bool HasGrownCity(CTemplateList<CProvince>& provinces) {
    // One city past the colony stage is enough; without one, the fort search and both value tests
    // give up at once.
    bool found = false;
    provinces.ForEach([&found](CProvince* province) {
        const CCity* city = province ? province->GetCity() : nullptr;
        found = found || (city && !city->IsColony());
    });
    return found;
}

// A province of the territory has the value of 1 or more.
bool HasProvinceWith(CTemplateList<CProvince>& provinces,
                     int32_t (*valueOf)(const CProvince& province)) {
    if (!HasGrownCity(provinces))
        return false;
    bool found = false;
    provinces.ForEach(
        [&](CProvince* province) { found = found || (province && valueOf(*province) >= 1); });
    return found;
}

} // namespace

CProvince* CTerritory::FindBestFortProvince() {
    if (!HasGrownCity(m_provinces))
        return nullptr;
    const CCountry* owner = GetOwner();
    CProvince* best = nullptr;
    int32_t bestWeight = 0;
    m_provinces.ForEach([&](CProvince* province) {
        if (!province || province->GetFortressLevel() < 1 || !owner ||
            province->GetController() != owner)
            return;
        const int32_t weight = province->GetLandWeight();
        // The first candidate enters whatever its weight, even 0; after that only a greater weight
        // replaces it. With weights 3, 5, 5 the second province is returned.
        if (!best || weight > bestWeight) {
            best = province;
            bestWeight = weight;
        }
    });
    return best;
}

bool CTerritory::HasProvinceWithValueA() {
    return HasProvinceWith(m_provinces,
                           [](const CProvince& province) { return province.GetLandWeight(); });
}

bool CTerritory::HasProvinceWithValueB() {
    return HasProvinceWith(m_provinces, [](const CProvince& province) {
        // Without a port the value is 0, below the limit of 1, so a naval weight alone does not
        // count.
        return province.GetPort() ? province.GetNavalWeight() : 0;
    });
}

void CTerritory::ClearMarks() {
    // The mark is cleared before the links are followed. Links run both ways, so otherwise two
    // marked territories would call each other without end.
    visitMark = 0;
    for (CTerritoryLink* link : LinksOf(*this))
        if (link->territory && link->territory->visitMark)
            link->territory->ClearMarks();
}

bool CTerritory::BordersCountry(const CCountry* country) const {
    // GetOwner gives null for a territory without provinces, which would otherwise match a null
    // country.
    if (!country)
        return false;
    for (CTerritoryLink* link : LinksOf(*this))
        if (link->territory && link->territory->AsLand() && link->territory->GetOwner() == country)
            return true;
    return false;
}

CTerritoryLink* CTerritory::FindLink(const CTerritory* other) const {
    // A walk of the list itself (nodes marked removed passed over): the
    // computer player asks for links often.
    CTerritoryList::CListPosition node = nullptr;
    for (m_links.GetHeadPosition(node); node; CTerritoryList::MoveNext(node))
        if (!node->removed && node->item && node->item->territory == other)
            return node->item;
    return nullptr;
}

void CTerritory::Detach() {
    // A province that already points to another territory keeps its pointer. Links that other
    // territories hold to this one are not touched, so they must be removed first if those
    // territories live on.
    for (CProvince* p : ProvincesOf(*this))
        if (p->territory == this)
            p->territory = nullptr;
    m_provinces.RemoveAll();
    for (CTerritoryLink* link : LinksOf(*this))
        delete link;
    m_links.RemoveAll();
}

// ---------------------------------------------------------------------------
// Forming

void GrowTerritory(CTerritory& t, CProvince& p) {
    // The pointer is set first because it marks p as taken, so the recursion does not come back to
    // it. p must have no territory on entry, or it would be listed a second time.
    p.territory = &t;
    t.AddProvince(&p);
    for (CProvince* n : LeadingNeighbours(p)) {
        if (n->territory || n->GetOwner() != p.GetOwner())
            continue;
        bool belongs = false;
        // Sea zones join only within one region, so touching zones of two regions form two
        // territories with a link between them. Lakes have no region test.
        if (t.AsSea())
            belongs = n->area == kSeaArea && n->region == p.region;
        else if (t.AsLake())
            belongs = n->area == kLakeArea;
        else
            belongs = !n->IsSea();
        if (belongs)
            GrowTerritory(t, *n);
    }
}

// Counts only the direction from t outward, and adds to what is there: a second run would double
// the counts. Neighbours without a territory add nothing.
void LinkNeighbours(CTerritory& t) {
    for (CProvince* p : ProvincesOf(t))
        for (CProvince* n : LeadingNeighbours(*p))
            if (n->territory && n->territory != &t)
                AddLink(t, *n->territory, 1);
}

void AddLink(CTerritory& t, CTerritory& u, int32_t delta) {
    if (&t == &u)
        return;
    if (CTerritoryLink* link = t.FindLink(&u)) {
        // A count of 2 lowered by 1 keeps the link; lowered again it reaches 0, and the link is
        // deleted and the contact reported as ended. Lowering a link that does not exist changes
        // nothing.
        link->count += delta;
        if (link->count < 1) {
            t.GetLinks().Remove(link);
            delete link;
            TellTouch(t, u, false);
        }
        return;
    }
    if (delta > 0) {
        t.GetLinks().AddTail(new CTerritoryLink{&u, delta});
        TellTouch(t, u, true);
    }
}

void BuildTerritories() {
    const ProvinceCountryHooks& hooks = g_provinceCountries;
    if (hooks.countryOfNumber && hooks.provinceList)
        for (int32_t number = 0; number < 99; ++number) {
            CCountry* country = hooks.countryOfNumber(number);
            if (!country)
                continue;
            std::vector<int32_t> ids;
            hooks.provinceList(*country, false)->ForEach([&](int32_t id) { ids.push_back(id); });
            for (int32_t id : ids) {
                CProvince* p = GetProvince(id);
                // Provinces taken by an earlier growth are skipped. If 5 and 6 touch and 7 lies
                // apart, 5 brings in 6, and 7 starts a second territory.
                if (!p || p->territory)
                    continue;
                auto* t = new CLandTerritory;
                GrowTerritory(*t, *p);
                CountryAdds(country, t);
            }
        }
    // Only sea and lake provinces still unclaimed start a territory here; land that no country
    // listed stays without one.
    for (int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        CProvince& p = g_provinces[static_cast<size_t>(id)];
        if (p.territory)
            continue;
        CTerritory* t = nullptr;
        if (p.area == kSeaArea) {
            t = new CSeaTerritory;
            g_territories.AddTail(t);
        } else if (p.area == kLakeArea) {
            t = new CLakeTerritory;
            g_lakeTerritories.AddTail(t);
        }
        if (t)
            GrowTerritory(*t, p);
    }
    // Linking waits until the territories are formed, because LinkNeighbours passes over a
    // neighbour whose territory pointer is still null.
    g_territories.ForEach([](CTerritory* t) { LinkNeighbours(*t); });
    g_lakeTerritories.ForEach([](CTerritory* t) { LinkNeighbours(*t); });
    if (hooks.countryOfNumber)
        for (int32_t number = 1; number < 99; ++number) {
            CTemplateList<CLandTerritory>* list = TerritoryListOf(hooks.countryOfNumber(number));
            if (list)
                list->ForEach([](CLandTerritory* t) { LinkNeighbours(*t); });
        }
}

void FreeTerritories() {
    // Every territory once: those the provinces point to, then those a list
    // still holds that no province points to any more.
    std::vector<CTerritory*> all;
    // Many provinces lead to the same territory, and without the search it would be deleted more
    // than once.
    const auto collect = [&all](CTerritory* t) {
        if (t && std::find(all.begin(), all.end(), t) == all.end())
            all.push_back(t);
    };
    for (int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id)
        collect(g_provinces[static_cast<size_t>(id)].territory);
    g_territories.ForEach(collect);
    g_lakeTerritories.ForEach(collect);
    if (g_provinceCountries.countryOfNumber)
        for (int32_t number = 0; number < 99; ++number)
            if (CTemplateList<CLandTerritory>* list =
                    TerritoryListOf(g_provinceCountries.countryOfNumber(number))) {
                list->ForEach([&collect](CLandTerritory* t) { collect(t); });
                list->RemoveAll();
            }
    g_territories.RemoveAll();
    g_lakeTerritories.RemoveAll();
    // The order is free: Detach reads the provinces and the territory's own link objects, not the
    // linked territories, which may already be deleted. The computer player is not told of these
    // deletions.
    for (CTerritory* t : all) {
        t->Detach();
        delete t;
    }
}

// ---------------------------------------------------------------------------
// Changes of owner

CTerritory* FindNeighbourTerritory(const CProvince& province, const CCountry* country) {
    // The first match in neighbour order wins. Owners are compared as plain pointers, so a null
    // country matches unowned neighbours.
    for (CProvince* n : LeadingNeighbours(province))
        if (n->GetOwner() == country && n->territory)
            return n->territory;
    return nullptr;
}

// Gathers the neighbours of p that were left in t, hands some back to t in a first pass, and in a
// second gives the rest to a neighbouring territory of the owner or to a new one. p must already
// be out of t, with its pointer cleared.
void SplitTerritory(CLandTerritory& t, CProvince& p, CCountry* owner) {
    std::vector<CProvince*> cut;
    for (CProvince* n : LeadingNeighbours(p))
        if (owner && n->GetOwner() == owner && n->territory == &t &&
            std::find(cut.begin(), cut.end(), n) == cut.end()) {
            // With the pointer cleared, cut provinces cannot vouch for one another, since
            // FindNeighbourTerritory sees only neighbours that have a territory. The mark limits
            // Reassign's recursion to this set.
            n->territory = nullptr;
            n->territoryWalkMark = 1;
            cut.push_back(n);
        }
    const size_t k = cut.size();
    for (CProvince* n : cut) {
        if (n->territory)
            continue;
        CTerritory* u = FindNeighbourTerritory(*n, owner);
        if (u == &t || (!u && k == t.GetProvinces().GetCount()))
            Reassign(t, t, *n, owner);
    }
    for (CProvince* n : cut) {
        // An earlier Reassign may have carried this province along.
        if (n->territory)
            continue;
        CTerritory* u = FindNeighbourTerritory(*n, owner);
        CLandTerritory* made = nullptr;
        if (!u)
            u = made = new CLandTerritory;
        Reassign(t, *u, *n, owner);
        if (made) {
            // The new territory's own links are counted afresh from its provinces; the links
            // others hold to it stay as Reassign counted them.
            for (CTerritoryLink* link : LinksOf(*made))
                delete link;
            made->GetLinks().RemoveAll();
            LinkNeighbours(*made);
            CountryAdds(owner, made);
        }
    }
    for (CProvince* n : cut)
        n->territoryWalkMark = 0;
}

void UpdateTerritories(CProvince& p, CCountry* newOwner, CCountry* oldOwner, bool cityChanged) {
    CLandTerritory* t = oldOwner && p.territory ? p.territory->AsLand() : nullptr;
    // With the same owner but no land territory the call goes on, and the province is placed like
    // a newly gained one.
    if (newOwner == oldOwner && t) {
        if (cityChanged && p.GetCity() && !p.GetCity()->IsColony())
            t->LowerColonisableCount();
        return;
    }
    if (t) {
        // Takes back p's neighbour pairs from both directions, the reverse of the count made on
        // joining below. If p alone joined t to a sea by 2 pairs, the second step brings the count
        // to 0 and the link goes.
        for (CProvince* n : LeadingNeighbours(p))
            if (n->territory && n->territory != t) {
                AddLink(*n->territory, *t, -1);
                AddLink(*t, *n->territory, -1);
            }
        t->RemoveProvince(&p);
        // Cleared before the split, or Reassign would count links to t through p.
        p.territory = nullptr;
        // A single remaining province cannot be split. After a deletion no province points to t,
        // so the search below cannot find it.
        if (t->GetProvinces().IsEmpty())
            DeleteLandTerritory(t, oldOwner);
        else if (t->GetProvinces().GetCount() > 1)
            SplitTerritory(*t, p, oldOwner);
    }
    if (!newOwner)
        return;
    CLandTerritory* r = nullptr;
    for (CProvince* n : LeadingNeighbours(p)) {
        if (n->GetOwner() != newOwner || !n->territory || !n->territory->AsLand())
            continue;
        // The territory is read anew for each neighbour, since a merge repoints the provinces of
        // the one that disappears. With 3 provinces in r and 5 in found, the two swap and the 3
        // move into the larger.
        CLandTerritory* found = n->territory->AsLand();
        if (!r) {
            r = found;
        } else if (found != r) {
            // The larger survives; on equal sizes the first found.
            if (found->GetProvinces().GetCount() > r->GetProvinces().GetCount())
                std::swap(r, found);
            Merge(*r, found, newOwner);
        }
    }
    if (!r)
        r = new CLandTerritory;
    r->AddProvince(&p);
    p.territory = r;
    // Only p's own pairs are added here; those of merged territories were carried over by Merge.
    for (CProvince* n : LeadingNeighbours(p))
        if (n->territory && n->territory != r) {
            AddLink(*n->territory, *r, 1);
            AddLink(*r, *n->territory, 1);
        }
    // Only a new territory holds p alone, as one found through a neighbour already had a province,
    // so only a new one has to enter the owner's list.
    if (r->GetProvinces().GetCount() == 1)
        CountryAdds(newOwner, r);
}

CLandTerritory* FindTerritoryNearest(CCountry& country, const CProvince& province) {
    if (province.territory && province.territory->AsLand() &&
        province.territory->GetOwner() == &country)
        return province.territory->AsLand();
    CTemplateList<CLandTerritory>* list = TerritoryListOf(&country);
    // The result is null without a list, and also when no listed territory has a province.
    if (!list)
        return nullptr;
    MapPoint target;
    GetProvinceCentre(target, province.GetNumber());
    CLandTerritory* best = nullptr;
    int64_t bestDistance = 0;
    // Squared distances are enough for comparing, and they need 64 bits: a difference of 50000
    // squares to 2500000000, past the signed 32-bit limit. On equal distances the territory listed
    // first stays.
    list->ForEach([&](CLandTerritory* t) {
        CTemplateList<CProvince>::CListPosition position;
        t->GetProvinces().GetHeadPosition(position);
        if (!position)
            return;
        MapPoint point;
        GetProvinceCentre(point, position->item->GetNumber());
        const int64_t dx = int64_t{point.x} - target.x;
        const int64_t dy = int64_t{point.y} - target.y;
        const int64_t distance = dx * dx + dy * dy;
        if (!best || distance < bestDistance) {
            best = t;
            bestDistance = distance;
        }
    });
    return best;
}
