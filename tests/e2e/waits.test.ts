// The tests' wait asks again until what it waits for holds: an answer that comes from the page
// (a promise) is awaited before it counts, and one that never holds fails the wait.
import { describe, expect, it } from "vitest";
import { waitFor } from "./support/x11";

/** A probe whose answer holds from its third ask on; `later` answers through a promise. */
function holdsOnThirdAsk(later: boolean) {
  let asks = 0;
  const answer = () => (++asks >= 3 ? { asks } : false);
  return { probe: later ? async () => answer() : answer, asks: () => asks };
}

describe("waiting for a probe", () => {
  it.each([
    ["answered at once", false],
    ["answered through a promise", true],
  ])("%s: asks until it holds and hands on what it answered", async (_, later) => {
    const { probe, asks } = holdsOnThirdAsk(later);
    await expect(waitFor("the third ask", probe, 5_000)).resolves.toEqual({ asks: 3 });
    expect(asks()).toBe(3);
  });

  it.each([
    ["false", false],
    ["null", null],
    ["an empty text", ""],
  ])("fails with what it waited for when a promised answer stays %s", async (_, answer) => {
    let asks = 0;
    const probe = async () => (++asks, answer);
    await expect(waitFor("the event", probe, 300)).rejects.toThrow("Timed out waiting for the event");
    expect(asks).toBeGreaterThan(1);
  });
});
