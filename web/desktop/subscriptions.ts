import type { EventName } from "./contract";
import type { Native, Unlisten } from "./native";

export interface Subscription {
  event: EventName;
  handler: (payload: unknown) => void;
}

/**
 * Subscribes one after another, each once the previous one is confirmed. The returned function
 * ends them all; one confirmed only after that is ended at once, and none is made any more.
 * A subscription that fails is skipped.
 */
export function subscribeInOrder(native: Native, subscriptions: readonly Subscription[]): () => void {
  let ended = false;
  const confirmed: Unlisten[] = [];
  const end = (unlisten: Unlisten) => void unlisten().catch(() => {});
  void (async () => {
    for (const { event, handler } of subscriptions) {
      if (ended) return;
      const unlisten = await native.listen(event, handler).catch(() => null);
      if (!unlisten) continue;
      if (ended) end(unlisten);
      else confirmed.push(unlisten);
    }
  })();
  return () => {
    ended = true;
    confirmed.splice(0).forEach(end);
  };
}
