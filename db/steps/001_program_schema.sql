-- The program's own tables, in a schema of their own; the enterprise tables are not changed.
-- Applied once per database, by the program's first run or batch command when its role may create a
-- schema, or by an administrator. Each step records itself in piecework.schema_steps.
create schema if not exists piecework;

create table piecework.schema_steps (
    version integer primary key,
    name text not null,
    applied_at timestamptz not null default now(),
    applied_by text not null default current_user
);

-- Who writes: each transaction of the program sets these (set_config(..., true)), so the values
-- follow the transaction behind a pooler in transaction mode.
create function piecework.writer(setting text) returns text language sql stable as
$body$ select nullif(current_setting('piecework.' || setting, true), '') $body$;

-- A closed month: one row while it is closed. Writes dated in it are refused.
create table piecework.closed_months (
    month date primary key check (extract(day from month) = 1),
    closed_at timestamptz not null default now(),
    closed_by text not null
);

-- Every reopening, with its reason; kept for good.
create table piecework.reopenings (
    id bigserial primary key,
    month date not null,
    closed_at timestamptz not null,
    closed_by text not null,
    reopened_at timestamptz not null default now(),
    reopened_by text not null,
    reason text not null check (length(btrim(reason)) >= 10)
);

-- The change history: one record per row written, with the row's columns before and after.
create table piecework.history (
    id bigserial primary key,
    at timestamptz not null default now(),
    workstation text default piecework.writer('workstation'),
    os_user text default piecework.writer('os_user'),
    profile text default piecework.writer('profile'),
    action text not null,
    table_name text not null,
    row_id bigint,
    worker_number text,
    worker_name text,
    month date,
    reason text,
    batch bigint default piecework.writer('batch')::bigint,
    before jsonb,
    after jsonb
);
-- The history window pages by id, newest first, within its filters.
create index history_month on piecework.history (month, id);
create index history_worker on piecework.history (worker_number, id);
create index history_at on piecework.history (at);

insert into piecework.schema_steps(version, name) values (1, 'program schema');
