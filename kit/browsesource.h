#pragma once
// The rows a record browse moves through. A source is a cursor over an
// ordered list with hidden records already left out: it is positioned on one
// record, or past the last one (eof). The browse asks only for relative moves
// and the current record number; it never counts the list.

namespace kit {

class BrowseSource {
 public:
  virtual ~BrowseSource() = default;

  // To the first or the last record; at eof when the list is empty.
  virtual void goTop() = 0;
  virtual void goBottom() = 0;
  // Moves up to n records (backwards when n < 0), one at a time, and returns
  // how many it moved, with n's sign. It never leaves the cursor past either
  // end: a move that runs out of records stops on the last (or first) one. From
  // eof the first step backwards reaches the last record.
  virtual long skip(long n) = 0;
  virtual void goTo(long recno) = 0;
  virtual long recno() = 0;
  virtual bool eof() = 0;
  // Where the current record stands in the list, 0.0 to 1.0, estimated
  // without counting; and the move to such a position.
  virtual double positionEstimate() = 0;
  virtual void goToPosition(double position) = 0;
};

}  // namespace kit
