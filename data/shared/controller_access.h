// Controller-side access to shared words under the interrupt lock.
//
// For the words both sides change ([lock] in shared_block.h), for fields the engine writes
// while it runs, and for fields the engine reads once the card interrupt runs. Controller
// only: the plug-in runs under the lock already and uses field_access.h directly. Several
// steps that must be seen together go in one RunUnderInterruptLock call instead.
#pragma once

#include "data/shared/field_access.h"
#include "platform/interrupt_lock.h"

template <class F, class... Index>
typename F::Element LockedLoad(const void* base, F field, Index... index) {
    return RunUnderInterruptLock([&] { return Load(base, field, index...); });
}

// Arguments as for Store: the indexes of an array field, then the value.
template <class F, class... Args>
void LockedStore(void* base, F field, Args... args) {
    RunUnderInterruptLock([&] { Store(base, field, args...); });
}

// Replaces the value v with update(v) in one step; returns the new value.
template <ScalarField F, class Update>
typename F::Element LockedUpdate(void* base, F field, Update update) {
    return RunUnderInterruptLock([&] {
        const typename F::Element value = update(Load(base, field));
        Store(base, field, value);
        return value;
    });
}

// Adds delta (negative to count down); returns the new value.
template <ScalarField F>
typename F::Element LockedAdd(void* base, F field, typename F::Element delta) {
    return LockedUpdate(base, field, [delta](typename F::Element value) {
        return static_cast<typename F::Element>(value + delta);
    });
}
