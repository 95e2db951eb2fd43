// The service's routes, each one exchange through `request`.
import { request, type ServiceClient } from "./client";
import { ServiceError, makeAbortError } from "./errors";
import { replies } from "./replies";
import type { AiPreferences } from "../settings/model";
import type {
  AccountUser,
  AiRequest,
  AiResult,
  FeedbackReason,
  LearningProfile,
  PairingPollReply,
  PairingTicket,
  PersonalLibrary,
  PersonalMutation,
  PkcePair,
  SearchFilters,
  SearchReply,
  WordEntry,
} from "./records";

export type PairingPlatform = "windows" | "macos";

const TOKEN = /^qx_native_[0-9a-f]{64}$/;
const SLUG = /^[a-z0-9-]+$/;

/** Asks for a pairing ticket; its approval link must be the service's own connect page. */
export async function begin(
  client: ServiceClient,
  platform: PairingPlatform,
  pair: PkcePair,
  signal?: AbortSignal,
): Promise<PairingTicket & { verifier: string }> {
  const ticket = await request(client, "pair", {
    method: "POST",
    body: { action: "start", platform, challenge: pair.challenge },
    signal,
    authenticated: false,
    reply: replies.pairingTicket,
  });
  const link = new URL(ticket.approvalUrl);
  if (link.origin !== client.base || link.pathname !== "/native/connect") throw new Error("Untrusted connection link");
  return { ...ticket, verifier: pair.verifier };
}

export function hasToken(reply: PairingPollReply): boolean {
  return reply.token !== undefined && reply.token !== null;
}

/** One poll of a pairing; a token it brings is stored before it returns. */
export async function poll(
  client: ServiceClient,
  pairing: { device: unknown; verifier: string },
  signal?: AbortSignal,
): Promise<PairingPollReply> {
  let reply: PairingPollReply;
  try {
    reply = await request(client, "pair", {
      method: "POST",
      body: { action: "poll", device: pairing.device, verifier: pairing.verifier },
      signal,
      authenticated: false,
    }).then((answer) => (answer !== null && typeof answer === "object" ? (answer as PairingPollReply) : {}));
  } catch (failure) {
    if (failure instanceof ServiceError && failure.status === 429)
      return { pending: true, waitSeconds: Math.max(1, failure.retryAfter) };
    throw failure;
  }
  if (signal?.aborted) throw makeAbortError();
  if (hasToken(reply)) {
    const token = reply.token;
    if (typeof token !== "string" || !TOKEN.test(token)) throw new Error("Invalid app credential");
    await client.vault.set(token);
    if (signal?.aborted) {
      await client.vault.clear(token);
      throw makeAbortError();
    }
  }
  return reply;
}

/**
 * Takes the stored token out of the store and yields it, or null when this call removed none (none
 * was stored, or another Sign out or a 401 took it first: the token is not this call's to revoke). A
 * store that refuses fails here with its own message, and the token stays where it was.
 */
export async function removeStoredToken(client: ServiceClient): Promise<string | null> {
  const token = await client.vault.get();
  return token && (await client.vault.clear(token)) ? token : null;
}

/** Revokes a token that is no longer stored, so no request of any window goes out with it meanwhile. */
export async function logout(client: ServiceClient, token: string): Promise<void> {
  await request(client, "logout", { method: "POST", body: {}, token });
}

/** The account the stored token belongs to. */
export async function me(client: ServiceClient, signal?: AbortSignal): Promise<AccountUser> {
  return (await request(client, "me", { signal, reply: replies.me })).user;
}

export function ai(client: ServiceClient, body: AiRequest, signal?: AbortSignal): Promise<AiResult> {
  return request(client, "ai", { method: "POST", body, signal, reply: replies.aiResult });
}

export function feedback(
  client: ServiceClient,
  id: string | number,
  index: number,
  reason: FeedbackReason,
): Promise<unknown> {
  return request(client, "ai", { method: "PATCH", body: { id, index, reason } });
}

export function search(
  client: ServiceClient,
  q: string,
  page = 1,
  filters: SearchFilters = {},
  sort = "relevance",
): Promise<SearchReply> {
  return request(client, "search", {
    method: "POST",
    body: { q, page, filters, sort, mode: "General", targetIntensity: null },
    reply: replies.search,
  });
}

export function word(client: ServiceClient, slug: string): Promise<unknown> {
  if (!SLUG.test(slug)) return Promise.reject(new Error("Invalid word"));
  return request(client, `word/${slug}`);
}

export function personal(client: ServiceClient): Promise<PersonalLibrary> {
  return request(client, "personal", { reply: replies.personal });
}

export function mutate(client: ServiceClient, change: PersonalMutation): Promise<unknown> {
  return request(client, "personal", { method: "POST", body: change });
}

export async function daily(client: ServiceClient): Promise<WordEntry> {
  return (await request(client, "daily", { reply: replies.daily })).word;
}

export function profile(client: ServiceClient): Promise<LearningProfile> {
  return request(client, "profile", { reply: replies.profile });
}

/** The service's feedback on a practice sentence, which it keeps with the word; absent when it has none. */
export async function practice(client: ServiceClient, slug: string, sentence: string): Promise<unknown> {
  const reply = await request(client, "practice", {
    method: "POST",
    body: { slug, sentence, save: true },
    reply: replies.practice,
  });
  return reply.feedback;
}

export function savePreferences(client: ServiceClient, preferences: AiPreferences): Promise<unknown> {
  return request(client, "preferences", { method: "POST", body: preferences });
}

/** The account's stored preferences, as the service keeps them. */
export async function accountPreferences(client: ServiceClient): Promise<unknown> {
  return (await request(client, "preferences", { reply: replies.preferences })).preferences;
}
