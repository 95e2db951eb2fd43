import { ServiceError, makeAbortError } from "./errors";
import { checkServiceOrigin } from "./origin";
import { fits, type Infer, type Shape } from "./shape";
import { createSerialVault, type CredentialStore, type SerialVault } from "./vault";

/** The part of a Fetch-standard response that the client reads. */
export interface TransportResponse {
  readonly status: number;
  readonly redirected: boolean;
  readonly url: string;
  readonly headers: { get(name: string): string | null };
  json(): Promise<unknown>;
}

export type Transport = (url: string, init: RequestInit) => Promise<TransportResponse>;

export interface ServiceClient {
  readonly base: string;
  readonly vault: SerialVault;
  readonly transport: Transport;
  /** Called after a 401 has removed the token that was sent. */
  onUnauthorized: (() => void) | null;
  /** Raised by `invalidateRequests`; an authenticated answer counts only under the revision it started with. */
  sessionRevision: number;
}

export interface RequestOptions<S extends Shape> {
  method?: string;
  body?: unknown;
  signal?: AbortSignal;
  authenticated?: boolean;
  /** Sent instead of the stored token; the answer concerns that token alone, so no change of session discards it. */
  token?: string;
  /** What a successful reply must hold, and so its type; one that lacks it fails as an invalid response. */
  reply?: S;
}

const REQUEST_TIMEOUT_MS = 45_000;

const INVALID_RESPONSE = "Quillory returned an invalid response.";

const platformFetch: Transport = (url, init) => fetch(url, init);

export function createServiceClient(
  origin: string,
  store: CredentialStore,
  transport: Transport = platformFetch,
): ServiceClient {
  return {
    base: checkServiceOrigin(origin),
    vault: createSerialVault(store),
    transport,
    onUnauthorized: null,
    sessionRevision: 0,
  };
}

/** Makes every authenticated request now in flight end without delivering its answer. */
export function invalidateRequests(client: ServiceClient): void {
  client.sessionRevision += 1;
}

const ROUTE = /^[a-z][a-z0-9/-]*$/;

function canceled(): Error {
  return new Error("Request canceled.");
}

function originOf(url: string): string | null {
  try {
    return new URL(url).origin;
  } catch {
    return null;
  }
}

/** Seconds of a Retry-After header given as a decimal number; 0 for a date, nothing or anything else. */
export function retryAfterSeconds(header: string | null): number {
  return header !== null && /^\s*\d+(\.\d+)?\s*$/.test(header) ? Number(header) : 0;
}

function errorText(body: unknown): string {
  const error = typeof body === "object" && body !== null ? (body as { error?: unknown }).error : undefined;
  return typeof error === "string" && error !== "" ? error : "Request failed.";
}

/**
 * The one way to the service: one exchange, bounded in time, tied to the session it started in.
 * With a reply shape, the answer has that shape's type.
 */
export function request<S extends Shape = "any">(
  client: ServiceClient,
  route: string,
  options: RequestOptions<S> = {},
): Promise<Infer<S>> {
  return exchange(client, route, options) as Promise<Infer<S>>;
}

async function exchange(client: ServiceClient, route: string, options: RequestOptions<Shape>): Promise<unknown> {
  const { method = "GET", body, signal, authenticated = true, token: given, reply } = options;
  if (!ROUTE.test(route)) throw new Error("Invalid app route");

  const revision = client.sessionRevision;
  const session = authenticated && given === undefined;
  const token = session ? await client.vault.get() : (given ?? null);
  if (session && client.sessionRevision !== revision) throw new ServiceError(409, "Your account changed. Try again.");
  if (authenticated && !token) throw new ServiceError(401, "Connect your account first.");

  const headers: Record<string, string> = {};
  if (body !== undefined) headers["Content-Type"] = "application/json";
  if (token) headers.Authorization = `Bearer ${token}`;

  const controller = new AbortController();
  const follow = () => controller.abort();
  if (signal?.aborted) controller.abort();
  else signal?.addEventListener("abort", follow, { once: true });
  let timedOut = false;
  const timer = setTimeout(() => {
    timedOut = true;
    controller.abort();
  }, REQUEST_TIMEOUT_MS);
  // A 401 that resets the session may abort the caller's own signal through that reset; the caller
  // must still learn why it ended.
  let unauthorized: ServiceError | null = null;

  try {
    const response = await client.transport(`${client.base}/api/native/${authenticated ? "v1/" : ""}${route}`, {
      method,
      headers,
      body: body === undefined ? undefined : JSON.stringify(body),
      credentials: "omit",
      redirect: "error",
      signal: controller.signal,
    });
    if (controller.signal.aborted) throw canceled();
    if (response.redirected || originOf(response.url) !== client.base) {
      throw new ServiceError(502, "An unexpected server redirect was rejected.");
    }
    const ok = response.status >= 200 && response.status <= 299;
    let data: unknown;
    try {
      data = await response.json();
    } catch (failure) {
      if (controller.signal.aborted) throw failure;
      if (ok) throw new ServiceError(502, INVALID_RESPONSE);
      data = { error: "Invalid server response." };
    }
    if (session) {
      const stored = await client.vault.get();
      if (client.sessionRevision !== revision || stored !== token) {
        throw new ServiceError(409, "Your account changed. Discarded an old response.");
      }
    }
    if (controller.signal.aborted) throw canceled();
    if (ok) {
      if (reply && !fits(reply, data)) throw new ServiceError(502, INVALID_RESPONSE);
      return data;
    }

    const failure = new ServiceError(
      response.status,
      errorText(data),
      retryAfterSeconds(response.headers.get("Retry-After")),
    );
    if (authenticated && response.status === 401 && (await client.vault.clear(token)) !== false) {
      if (!signal?.aborted) unauthorized = failure;
      client.onUnauthorized?.();
    }
    throw failure;
  } catch (failure) {
    if (failure === unauthorized) throw failure;
    if (signal?.aborted) throw makeAbortError();
    if (failure instanceof ServiceError) throw failure;
    if (timedOut) throw new ServiceError(408, "Quillory took too long. Try again.");
    throw new ServiceError(0, "Cannot reach Quillory. Check your connection and try again.");
  } finally {
    clearTimeout(timer);
    signal?.removeEventListener("abort", follow);
  }
}
