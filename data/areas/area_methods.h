// AreaMethods: the 54 operations through which every database command reaches a work area.
//
// There are two tables of them, the built-in DBF engine's and the driver
// adapter's; a WorkArea points at the table of the engine that opened it, so
// a command never knows which engine serves an area. The slots keep one
// order and one argument order, listed once below: the structure, the
// names of the slots and the stop-gaps are all made from that list.
//
// Area arguments are the area index 0-249. Slots 8, 40, 41, 42, 48 and 49
// take the WorkArea itself. Slots 1, 2, 52 and 53 run before an area exists
// and take the driver file name and the chosen table first. Lock slots
// answer 0 when the lock is held; the move slots 16, 17 and 22 answer
// nonzero when they ran into the end; slot 18 answers 0 when a record was
// appended; flags are 0/1; texts are the engine's storage, copied at once.
// Slot 28 answers the new order's 0-based slot; its key and FOR operands are
// the clauses' code objects (null when absent) and its unique operand points
// at a byte, nonzero for UNIQUE (null: not).
//
// A slot that no issue of the engine has built yet holds a stop-gap that
// raises run-time error 2 naming the slot.
#pragma once
#include <cstdint>

#include "vm/call_convention.h"

struct AreaMethods;
struct WorkArea;

// Each slot: number, name, result, parameters.
#define ZEP_AREA_METHOD_SLOTS(SLOT)                                                                      \
  SLOT(0, Init, void, ())                                                                                \
  SLOT(1, Open, int,                                                                                     \
       (const char* driverFile, const AreaMethods* methods, uint8_t area, const char* name,            \
        uint32_t nameLength, const char* alias, const char* sql, uint32_t sqlLength, uint8_t readOnly, \
        uint8_t shareMode))                                                                            \
  SLOT(2, CreateFromArrays, void,                                                                        \
       (const char* driverFile, const AreaMethods* methods, const uint8_t* file, const uint8_t* names, \
        const uint8_t* types, const uint8_t* lengths, const uint8_t* decimals))                       \
  SLOT(3, Flush, void, (uint8_t area))                                                                   \
  SLOT(4, Close, void, (uint8_t area))                                                                   \
  SLOT(5, Pack, void, (const uint8_t* designator, const uint8_t* keepBackup, char kind))                 \
  SLOT(6, Zap, void, (uint8_t area))                                                                     \
  SLOT(7, GoPhantom, void, (uint8_t area))                                                               \
  SLOT(8, CurrentOrder, int, (WorkArea * area))                                                          \
  SLOT(9, SetOrder, void, (uint8_t area, const uint8_t* order))                                          \
  SLOT(10, SetOrderNumber, void, (uint8_t area, int order))                                              \
  SLOT(11, FieldGet, int, (uint8_t area, const char* field))                                             \
  SLOT(12, FieldPut, void, (uint8_t area, const char* field, const uint8_t* value))                      \
  SLOT(13, GoTop, void, (uint8_t area))                                                                  \
  SLOT(14, GoBottom, void, (uint8_t area))                                                               \
  SLOT(15, GotoRec, void, (int64_t record, uint8_t area))                                                \
  SLOT(16, SkipNext, int, (uint8_t area))                                                                \
  SLOT(17, SkipPrev, int, (uint8_t area))                                                                \
  SLOT(18, AppendBlank, int, (uint8_t area))                                                             \
  SLOT(19, Delete, void, (uint8_t area))                                                                 \
  SLOT(20, Recall, void, (uint8_t area))                                                                 \
  SLOT(21, Deleted, int, (uint8_t area))                                                                 \
  SLOT(22, SkipFiltered, int, (uint8_t area, int direction))                                             \
  SLOT(23, LockFile, int, (uint8_t area))                                                                \
  SLOT(24, LockRecord, int, (uint8_t area, int64_t record))                                              \
  SLOT(25, Unlock, void, (uint8_t area))                                                                 \
  SLOT(26, Seek, void, (uint8_t area, const char* key, uint32_t keyLength))                              \
  SLOT(27, Replace, void, (uint8_t area, void (*assign)(void* context), void* context))                  \
  SLOT(28, OpenIndex, int,                                                                               \
       (uint8_t area, const char* file, uint32_t fileLength, const uint8_t* key, const uint8_t* condition, \
        const uint8_t* unique))                                                                        \
  SLOT(29, CreateIndex, int,                                                                             \
       (uint8_t area, const char* file, const char* order, const uint8_t* key, const uint8_t* condition, \
        char option))                                                                                  \
  SLOT(30, OrderTag, const char*, (uint8_t area, int order))                                             \
  SLOT(31, OrderCount, int, (uint8_t area))                                                              \
  SLOT(32, SyncOrder, void, (uint8_t area, int order))                                                   \
  SLOT(33, CloseOrders, void, (uint8_t area))                                                            \
  SLOT(34, ZapOrders, void, (uint8_t area))                                                              \
  SLOT(35, Reindex, void, (uint8_t area))                                                                \
  SLOT(36, OrderKey, const char*, (uint8_t area, int order))                                             \
  SLOT(37, OrderFor, const char*, (uint8_t area, int order))                                             \
  SLOT(38, OrderName, const char*, (uint8_t area, int order))                                            \
  SLOT(39, OrderFile, const char*, (uint8_t area, int order))                                            \
  SLOT(40, Eof, int, (WorkArea * area))                                                                  \
  SLOT(41, Bof, int, (WorkArea * area))                                                                  \
  SLOT(42, Found, int, (WorkArea * area))                                                                \
  SLOT(43, SetEof, void, (uint8_t area, int flag))                                                       \
  SLOT(44, SetBof, void, (uint8_t area, int flag))                                                       \
  SLOT(45, SetFound, void, (uint8_t area, int flag))                                                     \
  SLOT(46, UniqueViolation, int, (uint8_t area))                                                         \
  SLOT(47, RecCount, int64_t, (uint8_t area))                                                            \
  SLOT(48, RecNo, int64_t, (WorkArea * area))                                                            \
  SLOT(49, RecSize, uint32_t, (WorkArea * area))                                                         \
  SLOT(50, CopyStructure, void,                                                                          \
       (uint32_t fieldCount, const uint8_t* designator, const uint8_t* target, const VmWord* fields))    \
  SLOT(51, CopyStructureExtended, void, (const uint8_t* target, const uint8_t* designator))              \
  SLOT(52, CreateStructure, void, (const char* driverFile, const AreaMethods* methods, const uint8_t* file)) \
  SLOT(53, CreateFrom, void,                                                                             \
       (const char* driverFile, const AreaMethods* methods, const uint8_t* file, const uint8_t* structure))

struct AreaMethods {
#define ZEP_AREA_SLOT_MEMBER(number, name, result, parameters) result(*name) parameters;
  ZEP_AREA_METHOD_SLOTS(ZEP_AREA_SLOT_MEMBER)
#undef ZEP_AREA_SLOT_MEMBER
};

inline constexpr int kAreaSlots = 54;
static_assert(sizeof(AreaMethods) == kAreaSlots * sizeof(void (*)()), "one pointer per slot");

// The slot's name as the stop-gap's error shows it ("AreaMethods::Pack").
const char* area_slot_name(int slot);

// Raises run-time error 2 naming the slot.
[[noreturn]] void area_slot_stopgap(int slot);

// The stop-gap of a slot, of the slot's own type.
template <int Slot, typename F>
struct AreaSlotStopGap;
template <int Slot, typename R, typename... A>
struct AreaSlotStopGap<Slot, R (*)(A...)> {
  static R call(A...) { area_slot_stopgap(Slot); }
};

// A table whose every slot is its stop-gap: the start of each engine's table.
inline constexpr AreaMethods kStopGapMethods = {
#define ZEP_AREA_SLOT_STOPGAP(number, name, result, parameters) \
  AreaSlotStopGap<number, result(*) parameters>::call,
    ZEP_AREA_METHOD_SLOTS(ZEP_AREA_SLOT_STOPGAP)
#undef ZEP_AREA_SLOT_STOPGAP
};

// True while the slot of the table holds its stop-gap.
bool area_slot_is_stopgap(const AreaMethods& methods, int slot);
