#pragma once
// Lazy relation positioning: a parent's positioning marks its children due;
// a child's next access performs the one pending positioning.

#include "rdd/work_area.h"

namespace rdd::relation {

// The area has been positioned: every child it drives is due.
void moved(WorkArea& area);
// The area positioned itself: a pending relation positioning is void.
void positionedItself(WorkArea& area);
// Performs the area's pending relation positioning, if any: with the server
// holding the relation the client has the record already; otherwise the key
// is computed with the parent selected and sought in the area's order.
void settle(WorkArea& area);

}  // namespace rdd::relation
