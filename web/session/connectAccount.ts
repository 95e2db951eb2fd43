import type { Page } from "../app/page";
import { begin, hasToken, me, poll } from "../service/routes";

const POLL_INTERVAL_MS = 2000;

const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

function pairingPlatform(): "macos" | "windows" {
  return navigator.userAgent.includes("Mac") ? "macos" : "windows";
}

/**
 * Pairs the program with an account: the approval page opens in the browser, the code shows here,
 * and polls run until the service hands out the token or the ticket expires. An abort never cuts
 * a wait short; the pairing ends when the wait is over, without another poll.
 */
export async function connectAccount(page: Page): Promise<void> {
  const { client, state } = page;
  page.actionController?.abort();
  const controller = new AbortController();
  page.actionController = controller;
  const { signal } = controller;
  let received: string | null = null;
  let connected = false;
  try {
    const pair = await page.generatePkcePair();
    const ticket = await begin(client, pairingPlatform(), pair, signal);
    if (signal.aborted) return;
    await page.native.openUrl(ticket.approvalUrl);
    if (signal.aborted) return;
    state.set({ statusText: `Connection code: ${ticket.code}. Match this code before approving in your browser.` });

    const deadline = Date.now() + (ticket.expiresIn ?? 0) * 1000;
    while (Date.now() < deadline && !signal.aborted) {
      await sleep(POLL_INTERVAL_MS);
      if (signal.aborted) return;
      const reply = await poll(client, ticket, signal);
      if (typeof reply.waitSeconds === "number" && reply.waitSeconds > 0) {
        await sleep(reply.waitSeconds * 1000);
      } else if (hasToken(reply)) {
        received = reply.token!;
        const user = await me(client, signal);
        connected = true;
        state.set({ signedInUser: user, statusText: "Your account is connected." });
        return;
      }
    }
    if (!signal.aborted) throw new Error("Connection expired. Try again.");
  } finally {
    // A token stored by a pairing that did not connect goes again, unless another has replaced it.
    if (received !== null && !connected) await client.vault.clear(received);
    if (page.actionController === controller) page.actionController = null;
  }
}
