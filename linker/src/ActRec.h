// Activation records: the graph work and the overlaying allocator as functions over
// plain tables, so that the Linker's phases only gather their inputs from the modules.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <set>
#include <string>

#include "linker/src/MemTarg.h"
#include "objfile/Coff.h"

namespace actrec {

// Function symbol to the functions it calls (or, closed, reaches).
using Graph = std::map<const syment*, std::set<const syment*>>;

// Adds target to the set of root and of every function reachable from it in calls,
// each visited once; visited collects them. Only the edges of calls are followed.
void propagate(std::set<const syment*>& visited, const Graph& calls, Graph& graph,
               const syment* root, const syment* target);

// Gives every function of main's tree an edge to each interrupt function, and every
// function of a level-1 tree an edge to each level-2 function, following only the
// edges that graph holds on entry.
void addInterruptEdges(Graph& graph, const syment* main, const std::set<const syment*>& level1,
                       const std::set<const syment*>& level2);

// The functions reachable from `from` over one or more edges; `from` itself only
// when it lies on a cycle.
std::set<const syment*> reachable(const Graph& graph, const syment* from);

// True when the records of the two sections may not share a location.
using Interferes = std::function<bool(const std::string&, const std::string&)>;

// Places the records (section, size in bytes), largest first, into blocks cut from
// the largest free ranges of the unprotected regions; a record goes to the lowest
// offset of its block where it shares no location with a record it interferes with.
// Emptied as records are placed; `placed` receives each placed section's region.
// False with the message naming the record that found no room.
bool placeRecords(ActRecSet& records, std::list<Memory>& regions, const Interferes& interferes,
                  NameMap<Memory*>& placed, std::string& error);

}  // namespace actrec
